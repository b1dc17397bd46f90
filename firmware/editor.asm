; editor.asm - the line editor: a line typed at the cursor, edited in place.
;
; The line starts where the cursor stands (after the prompt) and stays on that row, so it holds
; at most WIDTH - INPCOL - 1 characters. Typed characters are inserted at the cursor. Keys:
; cursor left/right move; shift+cursor left deletes the character left of the cursor, shift+INS
; the one under it; INS inserts a space; HOME goes to the start; ESC clears the line; STOP
; abandons it; NEW LINE ends it.

; EDLINE: read a line into LINBUF, zero-terminated; the cursor ends on the next row.
EDLINE: LD A,(CURROW)
        LD (INPROW),A
        LD A,(CURCOL)
        LD (INPCOL),A
        LD B,A
        LD A,(WIDTH)
        SUB B
        DEC A
        LD (LMAX),A
        XOR A
        LD (LLEN),A
        LD (LPOS),A
EDL1:   LD A,(INPROW)           ; the cursor to its place in the line
        LD (CURROW),A
        LD A,(INPCOL)
        LD B,A
        LD A,(LPOS)
        ADD A,B
        LD (CURCOL),A
        CALL GETKEY
        LD HL,EDL1              ; each key's action returns to EDL1
        PUSH HL
        CP KNL
        JR Z,EDNL
        CP KBRK
        JR Z,EDBRK
        CP KESC
        JR Z,EDESC
        CP KLEFT
        JR Z,EDLEFT
        CP KRIGHT
        JR Z,EDRGHT
        CP KHOME
        JR Z,EDHOME
        CP KDEL
        JR Z,EDDEL
        CP KDELR
        JR Z,EDDELR
        CP KINS
        JR Z,EDINS
        CP 20H
        RET C                   ; other keys do nothing
        JR EDCHR

EDNL:   POP HL                  ; the line is done
        LD HL,LINBUF
        LD A,(LLEN)
        LD E,A
        LD D,0
        ADD HL,DE
        LD (HL),0
        LD A,(INPCOL)
        LD B,A
        LD A,(LLEN)
        ADD A,B
        LD (CURCOL),A
        JP NEWLN

EDBRK:  CALL EDESC              ; STOP: an empty line
        JR EDNL

EDESC:  LD A,(LLEN)             ; blank what is shown, empty the line
        LD B,A
        INC B
        XOR A
        LD (LPOS),A
        LD (LLEN),A
        CALL EDADR
EDES1:  LD (HL),20H
        INC HL
        DJNZ EDES1
        RET

EDLEFT: LD HL,LPOS
        LD A,(HL)
        OR A
        RET Z
        DEC (HL)
        RET

EDRGHT: LD HL,LPOS
        LD A,(LLEN)
        CP (HL)
        RET Z
        INC (HL)
        RET

EDHOME: XOR A
        LD (LPOS),A
        RET

EDDEL:  LD HL,LPOS              ; delete left: one left, then delete there
        LD A,(HL)
        OR A
        RET Z
        DEC (HL)
EDDELR: LD A,(LPOS)             ; delete at the cursor
        LD B,A
        LD A,(LLEN)
        SUB B
        RET Z                   ; nothing under the cursor
        LD HL,LLEN
        DEC (HL)
        DEC A                   ; characters after it move left
        JR Z,EDSHOW
        LD C,A
        LD B,0
        CALL EDBUF
        LD D,H
        LD E,L
        INC HL
        LDIR
        JR EDSHOW

EDINS:  LD A,20H                ; insert a space, the cursor stays
        CALL EDPUT
        RET Z
        JR EDSHOW

EDCHR:  CALL EDPUT              ; insert the character, the cursor after it
        RET Z
        CALL EDSHOW
        LD HL,LPOS
        INC (HL)
        RET

; EDPUT: insert A at LPOS, moving the rest right. Z: the line is full.
EDPUT:  LD C,A
        LD A,(LMAX)
        LD B,A
        LD A,(LLEN)
        CP B
        RET Z
        PUSH BC
        LD HL,LINBUF            ; the rest moves right, last character first
        LD E,A
        LD D,0
        ADD HL,DE               ; one after the last character
        INC A
        LD (LLEN),A
        LD D,H
        LD E,L                  ; DE: where the last character goes
        DEC HL                  ; HL: the last character
        LD A,(LPOS)
        LD B,A
        LD A,(LLEN)
        SUB B
        DEC A                   ; characters from the cursor on
        JR Z,EDPT1
        LD C,A
        LD B,0
        LDDR
EDPT1:  POP BC
        CALL EDBUF
        LD (HL),C
        OR 1                    ; NZ
        RET

; EDSHOW: show the line from LPOS to its end, and a space after it.
EDSHOW: CALL EDADR              ; the cursor's place on the screen
        PUSH HL
        CALL EDBUF
        EX DE,HL                ; DE = the line from the cursor
        POP HL
        LD A,(LPOS)
        LD B,A
        LD A,(LLEN)
        SUB B
        JR Z,EDSH2
        LD B,A
EDSH1:  LD A,(DE)
        LD (HL),A
        INC DE
        INC HL
        DJNZ EDSH1
EDSH2:  LD (HL),20H
        RET

; EDBUF: HL = LINBUF + LPOS. Uses A, DE.
EDBUF:  LD HL,LINBUF
        LD A,(LPOS)
        LD E,A
        LD D,0
        ADD HL,DE
        RET

; EDADR: HL = the screen cell of LPOS in the line. Uses A, DE; keeps B.
EDADR:  PUSH BC
        LD A,(INPROW)
        CALL ROWADR
        LD A,(INPCOL)
        LD E,A
        LD A,(LPOS)
        ADD A,E
        LD E,A
        LD D,0
        ADD HL,DE
        POP BC
        RET
