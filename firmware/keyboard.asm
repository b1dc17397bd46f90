; keyboard.asm - keys from the COP, their characters, and the key buffer. Starts at E2E0h.
;
; The COP interrupts when a key is pressed (and periodically). The OS sends CASSCOM and reads
; port 6 twice: both reads give the key code, the second one takes it; 01h means no key.
; A key code is the key's number (0..63, see the table below) with bit 6 set for a shifted key
; and bit 7 for a control key. Both bits set come from control with shift, from the right-hand
; control key, and (FBh..FFh) from the keys that act alone (SHIFT, CONTROL, GRAPHICS, REPEAT).
;
; The start sequence writes 18h, the JR opcode, at E2E0h: COPINT begins with a JR there, over
; a table, so the written byte changes nothing.

; Characters of the editing keys (below 20h, or 7Fh; the line editor acts on them)
KBRK    EQU 03H         ; STOP
KDELR   EQU 04H         ; shift+INS: delete the character at the cursor
KEND    EQU 05H         ; shift+cursor right: to the end of the line
KLEFT   EQU 08H         ; cursor left
KDOWN   EQU 0AH         ; cursor down
KUP     EQU 0BH         ; cursor up
KRIGHT  EQU 0CH         ; cursor right
KNL     EQU 0DH         ; NEW LINE
KINS    EQU 0EH         ; INS: insert a space at the cursor
KESC    EQU 1BH         ; ESC: clear the line
KHOME   EQU 1EH         ; HOME: to the start of the line
KDEL    EQU 7FH         ; shift+cursor left: delete the character left of the cursor

; COPINT: from the interrupt handler when the status names the COP. Puts the key's character
; into the key buffer. While the buffer is full the key is left in the COP, which offers it
; again at its next interrupt, so keys typed ahead of a busy program wait instead of being lost.
COPINT: JR COPI1

; Character of each key code 0..63 without shift; 0: the key gives none.
KEYTAB: DB 0,0,KLEFT,'7','6','5','4','3'                ; 0 VIDEO, 2 cursor left
        DB '2','1','t','r','e','w','q',20H              ; 15 SPACE
        DB 0,0,KRIGHT,'8','9','0','(',')'               ; 18 cursor right
        DB '*',KBRK,'p','=','-','+',KNL,KESC            ; 25 STOP, 30 NEW LINE, 31 ESC
        DB 0,0,KDOWN,'u','i','y','o','l'                ; 34 cursor down
        DB 3BH,'h','g','f','d','s','a','/'              ; 40 semicolon
        DB 0,0,KUP,'j','n','m',2CH,'.'                  ; 50 cursor up, 54 comma
        DB 'b','v','c','x','z',KINS,'k',KHOME           ; 61 INS, 63 HOME

COPI1:  LD A,(KHEAD)
        INC A
        AND KBMASK
        LD HL,KTAIL
        CP (HL)
        RET Z                   ; the buffer is full: the key stays in the COP
        LD A,CASSCOM
        OUT (PCOP),A
        IN A,(PCOP)
        IN A,(PCOP)             ; the second read takes the key
        CP NOKEY
        RET Z
        CALL KEYCHR
        OR A
        RET Z
        LD C,A
        LD A,(KHEAD)
        LD E,A
        INC A
        AND KBMASK
        LD D,0
        LD HL,KBUF
        ADD HL,DE
        LD (HL),C
        LD (KHEAD),A
        RET

; KEYCHR: A = key code -> A = its character, 0 for none. With control a key whose character is
; a letter or one of @ [ \ ] ^ _ gives its control code, 01h..1Fh (Ctrl+A is 01h, Ctrl+[ ESC);
; control with shift gives the control code of the shifted character. Other keys give nothing
; with control, and so do the keys that act alone (codes FBh..FFh).
KEYCHR: LD C,A
        LD HL,KEYTAB
        AND 0C0H
        JR Z,KCH1               ; a plain key
        CP 80H
        JR Z,KCH2               ; control
        LD HL,SHFTAB
        CP 40H
        JR Z,KCH1               ; a shifted key
        LD A,C                  ; control and shift
        CP 0FBH
        JR NC,KCH4              ; a key that acts alone
KCH2:   CALL KCHAR
        CP 'a'
        JR C,KCH3
        CP 'z'+1
        JR NC,KCH4
        SUB 20H                 ; a small letter: its capital's code
KCH3:   CP 40H
        JR C,KCH4
        CP 60H
        JR NC,KCH4
        AND 1FH                 ; @ gives 0: none
        RET
KCH4:   XOR A
        RET
KCH1:   CALL KCHAR
        LD HL,KBFLAG            ; caps lock: letters in capitals
        BIT 0,(HL)
        RET Z
        CP 'a'
        RET C
        CP 'z'+1
        RET NC
        SUB 20H
        RET

; KCHAR: the character in the table at HL of the key in C's low six bits. Uses DE.
KCHAR:  LD A,C
        AND 3FH
        LD E,A
        LD D,0
        ADD HL,DE
        LD A,(HL)
        RET

; KEYCHK: A = the next key from the buffer and NZ, or A = 0 and Z when none waits.
; Keeps BC, DE, HL.
KEYCHK: PUSH HL
        PUSH DE
        LD A,(KTAIL)
        LD HL,KHEAD
        CP (HL)
        JR Z,KEYC1
        LD E,A
        LD D,0
        LD HL,KBUF
        ADD HL,DE
        LD A,E
        INC A
        AND KBMASK
        LD E,(HL)               ; the key, taken before its place is given back
        LD (KTAIL),A
        LD A,E
        OR A
        JR KEYC2
KEYC1:  XOR A
KEYC2:  POP DE
        POP HL
        RET

; GETKEY: wait for a key with a blinking cursor; A = the key. The machine sleeps (HALT) until
; each interrupt. Keeps BC, DE, HL.
GETKEY: PUSH HL
        CALL CURSON             ; screen.asm
GETK1:  CALL KEYCHK
        JR NZ,GETK2
        HALT
        JR GETK1
GETK2:  PUSH AF
        CALL CURHID
        POP AF
        POP HL
        RET

; The same with shift.
SHFTAB: DB 0,0,KDEL,27H,'&','%','$','#'                 ; 3: apostrophe
        DB 22H,'!','T','R','E','W','Q',20H              ; 8: double quote
        DB 0,0,KEND,'@','^','_','[',']'                 ; 18: shift+cursor right
        DB 5CH,KBRK,'P','|','~','`',KNL,KESC            ; 24: backslash
        DB 0,0,KDOWN,'U','I','Y','O','L'
        DB 3AH,'H','G','F','D','S','A','?'              ; 40: colon
        DB 0,0,KUP,'J','N','M','<','>'
        DB 'B','V','C','X','Z',KDELR,'K',KHOME
