; z80link.asm - the receiver of the workbench's "Send to Z80" link, for a NewBrain (real or
; emulated) whose serial line is joined to the PC running the workbench.
;
; It waits on the serial line for one command byte at a time:
;   "U"  address, count - 1 (low bytes first), then count bytes: stored from the address
;   "X"  runs the program last loaded; its RET comes back here
;   "Y"  echo test: the values 0..254 are sent back as they come, 255 is only read
;   "H"  receive test: sends 255 down to 1
;   "J"  address, length: sends length bytes of memory from the address
; Anything else is ignored. It runs until the machine is reset.
;
; Start it from the monitor with CALL 7C00 once it is in memory (see firmware/README.md).
;
; The NewBrain has no serial chip: the program times the bits itself, as the OS does. To
; send a byte it reads the serial status (port 22) with DE = 0220h, then writes the enable
; register (port 7) once a bit time: the line's level in bit 5, the printer line idle (1) in
; bit 7, bit 4 on and bit 2 (video) off. The bits: one idle, the start bit (0), eight data
; bits, least significant first, two stop bits (1). To receive it writes the enable register
; with bit 5 on and bit 4 off (ready for a byte) and reads port 22, where bit 0 is the line:
; 1 while idle, 0 for the start bit, then one data bit a read.

        ORG 7C00H

LKEN    EQU 7                   ; write: the enable register
LKST    EQU 22                  ; read: serial status; while receiving, bit 0 is the line
LKDE    EQU 0220H               ; DE while the status is read for the serial line

LKIDLE  EQU 0B4H                ; printer and serial lines idle, video on
LKON    EQU 0B0H                ; a 1 on the serial line, video off
LKOFF   EQU 090H                ; a 0 on the serial line, video off
LKRDY   EQU 0A4H                ; ready to receive a byte, video on

LKBITS  EQU 30                  ; DJNZ rounds of a bit time: 9600 baud at 4 MHz

LINK:   LD SP,LSTACK
LMAIN:  CALL LKRX
        CP 'U'
        JR Z,LLOAD
        CP 'X'
        JR Z,LEXEC
        CP 'Y'
        JR Z,LECHO
        CP 'H'
        JR Z,LCOUNT
        CP 'J'
        JR Z,LREAD
        JR LMAIN

; "U": address and count - 1, then the bytes.
LLOAD:  CALL LKRXW
        LD (LPROG),HL
        PUSH HL
        CALL LKRXW
        LD B,H
        LD C,L
        INC BC                  ; the count
        POP HL
LLOAD1: CALL LKRX
        LD (HL),A
        INC HL
        DEC BC
        LD A,B
        OR C
        JR NZ,LLOAD1
        JR LMAIN

; "X": the program last loaded, called.
LEXEC:  LD HL,LINK
        PUSH HL
        LD HL,(LPROG)
        EI
        JP (HL)

; "Y": 0..254 echoed, 255 taken.
LECHO:  LD B,255
LECHO1: CALL LKRX
        CALL LKTX
        DJNZ LECHO1
        CALL LKRX
        JR LMAIN

; "H": 255 down to 1.
LCOUNT: LD B,255
LCNT1:  LD A,B
        CALL LKTX
        DJNZ LCNT1
        JR LMAIN

; "J": address and length, then the bytes sent.
LREAD:  CALL LKRXW
        PUSH HL
        CALL LKRXW
        LD B,H
        LD C,L
        POP HL
LREAD1: LD A,B
        OR C
        JR Z,LMAIN
        LD A,(HL)
        CALL LKTX
        INC HL
        DEC BC
        JR LREAD1

; LKRXW: HL = the next two bytes, low first. Keeps BC, DE.
LKRXW:  CALL LKRX
        LD L,A
        CALL LKRX
        LD H,A
        RET

; LKRX: A = the next byte of the line. Interrupts stay on while the line is idle, so the
; keyboard and clock run on. Keeps BC, DE, HL.
LKRX:   PUSH BC
        PUSH DE
        DI
        LD A,LKIDLE
        OUT (LKEN),A            ; the serial line on
        LD DE,LKDE
        IN A,(LKST)             ; the status as the OS asks for it: the line is the serial one
        LD A,LKRDY
        OUT (LKEN),A            ; ready for a byte
        EI
LKRX1:  IN A,(LKST)
        RRCA                    ; the line: 1 idle, 0 a start bit
        JR C,LKRX1
        DI
        CALL LKDLY
        IN A,(LKST)             ; the start bit's second half
        LD E,8
LKRX2:  CALL LKDLY
        IN A,(LKST)
        RRCA                    ; the data bit into carry ...
        RR C                    ; ... and in from the top: the first ends in bit 0
        DEC E
        JR NZ,LKRX2
        LD A,C
        POP DE
        POP BC
        RET

; LKTX: the byte in A on the line, with interrupts off. Keeps BC, DE, HL.
LKTX:   PUSH BC
        PUSH DE
        LD C,A
        DI
        LD A,LKIDLE
        OUT (LKEN),A            ; the serial line on
        LD DE,LKDE
        IN A,(LKST)             ; the status as the OS asks for it: the byte goes to the line
        LD A,LKON               ; idle
        CALL LKOUT
        LD A,LKOFF              ; the start bit
        CALL LKOUT
        LD E,8
LKTX1:  RRC C                   ; the next data bit into carry
        LD A,LKOFF
        JR NC,LKTX2
        LD A,LKON
LKTX2:  CALL LKOUT
        DEC E
        JR NZ,LKTX1
        LD A,LKON               ; two stop bits
        CALL LKOUT
        CALL LKOUT
        LD A,LKIDLE
        OUT (LKEN),A
        POP DE
        POP BC
        RET

; LKOUT: the enable register := A, then a bit time. Keeps A.
LKOUT:  OUT (LKEN),A
LKDLY:  PUSH BC
        LD B,LKBITS
LKDLY1: DJNZ LKDLY1
        POP BC
        RET

LPROG:  DW 7000H                ; the program "X" runs
        DS 64
LSTACK:
