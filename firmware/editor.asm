; editor.asm - the line editor: a line typed at the cursor, edited in place.
;
; The line starts where the cursor stands (after the prompt) and runs on over the following
; rows; the text scrolls when it reaches the bottom. It holds up to LINMAX characters. Typed
; characters are inserted at the cursor. Keys: cursor left/right move; shift+cursor left
; deletes the character left of the cursor, shift+INS the one under it; INS inserts a space;
; HOME goes to the start, shift+cursor right to the end; ESC clears the line; STOP abandons it; NEW LINE ends it.

; EDLINE: read a line into LINBUF, zero-terminated; the cursor ends on the row after it.
EDLINE: LD A,(CURROW)
        LD (INPROW),A
        LD A,(CURCOL)
        LD (INPCOL),A
        XOR A
        LD (LLEN),A
        LD (LPOS),A
EDL1:   LD A,(LPOS)             ; the cursor to its place in the line
        CALL EDPLC
        LD A,D
        LD (CURROW),A
        LD A,E
        LD (CURCOL),A
        XOR A
        LD (TCLEFT),A           ; the terminal's cell is forgotten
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
        CP KEND
        JP Z,EDEND
        CP KDEL
        JR Z,EDDEL
        CP KDELR
        JP Z,EDDELR
        CP KINS
        JP Z,EDINS
        CP 20H
        RET C                   ; other keys do nothing
        JP EDCHR

EDNL:   POP HL                  ; the line is done
        LD HL,LINBUF
        LD A,(LLEN)
        LD E,A
        LD D,0
        ADD HL,DE
        LD (HL),0
        CALL EDPLC              ; the cursor after the line's end, then a new row
        LD A,D
        LD (CURROW),A
        LD A,E
        LD (CURCOL),A
        JP NEWLN

EDBRK:  CALL EDESC              ; STOP: an empty line
        JR EDNL

EDESC:  LD A,(LLEN)             ; blank what is shown, empty the line
        LD C,A
        XOR A
        LD (LLEN),A
        LD (LPOS),A
EDES1:  LD B,A
        CALL EDCELL
        LD (HL),20H
        LD A,B
        CP C
        RET Z
        INC A
        JR EDES1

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

EDEND:  LD A,(LLEN)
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
        JP Z,EDSHOW
        LD C,A
        LD B,0
        CALL EDBUF
        LD D,H
        LD E,L
        INC HL
        LDIR
        JP EDSHOW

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
        LD A,(LLEN)
        CP LINMAX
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
        LD A,(LLEN)             ; the place after the end must be on the screen
        CALL EDPLC
        LD A,(ROWS)
        CP D
        JR NZ,EDPT2
        CALL SCROLL
        LD HL,INPROW
        DEC (HL)
EDPT2:  OR 1                    ; NZ
        RET

; EDSHOW: show the line from LPOS to its end, and a space after it.
EDSHOW: LD A,(LPOS)
EDSH1:  LD B,A
        CALL EDCELL
        LD A,(LLEN)
        CP B
        JR Z,EDSH2
        PUSH HL
        LD HL,LINBUF
        LD E,B
        LD D,0
        ADD HL,DE
        LD A,(HL)
        POP HL
        LD (HL),A
        LD A,B
        INC A
        JR EDSH1
EDSH2:  LD (HL),20H
        RET

; EDBUF: HL = LINBUF + LPOS. Uses A, DE.
EDBUF:  LD HL,LINBUF
        LD A,(LPOS)
        LD E,A
        LD D,0
        ADD HL,DE
        RET

; EDPLC: A = a place in the line -> D = its row, E = its column. Uses A.
EDPLC:  PUSH HL
        LD HL,INPCOL
        ADD A,(HL)              ; columns from the start of the line's first row
        LD E,A
        LD A,(INPROW)
        LD D,A
        LD A,(WIDTH)
        LD L,A
EDPL1:  LD A,E
        CP L
        JR C,EDPL2
        SUB L
        LD E,A
        INC D
        JR EDPL1
EDPL2:  POP HL
        RET

; EDCELL: A = a place in the line -> HL = its cell on the screen. Uses A, DE; keeps BC.
EDCELL: CALL EDPLC
        PUSH BC
        PUSH DE
        LD A,D
        CALL ROWADR
        POP DE
        LD D,0
        ADD HL,DE
        POP BC
        RET
