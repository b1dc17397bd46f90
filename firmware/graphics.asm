; graphics.asm - the picture below the text: a graphics stream, pixels, lines, the demo.
;
; The screen shows a picture after the text when the stream table lists a graphics stream
; (driver DRVGR) whose block's byte GPORT names the text stream's port. Its block gives the
; picture's width in bytes (GWIDTH) and its lines (GLINES). The picture's bytes follow the
; four 0 bytes that end the text, line after line; in each byte bit 0 is the leftmost pixel.
; A width of 32 bytes (256 pixels) is shown 32 pixels in from the left, after the 4 bytes
; that end the text. The screen shows the line count rounded down to a multiple of ten, plus
; ten lines more, which the video RAM leaves room for.

PICW    EQU 32          ; bytes per picture line: 256 pixels
PICH    EQU 160         ; picture lines
PICROW  EQU 8           ; text rows above the picture

; The header table a NewBrain ROM page begins with: what the page offers, for the tools that
; list it (entry types: 1 a subroutine by its offset in the page, 3 a device driver, 5 a user
; program by its name, which its code follows; 4,80H ends the table). The firmware never reads it.
GRHEAD: DB 5
        DW GRNAME
        DB 3,DRVGR
        DW PICOPN
        DB 1
        DW PLOT-0A000H
        DB 1
        DW DRLINE-0A000H
        DB 4,80H
GRNAME: DEFM 'GRAP'             ; the last character has bit 7 set
        DB 'H'+80H

; GRAPH: show the demo picture below eight text rows. The screen is cleared; CLS or MODE end
; the picture.
GRAPH:  CALL PICOPN
        JP DEMO

; PICOPN: clear the screen to eight text rows and an empty picture below them.
PICOPN: LD A,PICROW
        LD (ROWS),A
        CALL CLS                ; the text rows, and zeros after them
        LD A,PICROW
        CALL ROWADR             ; the four bytes that end the text
        LD DE,4
        ADD HL,DE
        LD (PICADR),HL
        LD A,PICW
        LD (GWIDTH),A
        LD A,PICH
        LD (GLINES),A
        XOR A
        LD (GPORT),A            ; the text stream's port
        LD HL,STRTAB+STRLEN+STRLEN
        LD (STREND),HL          ; the table lists the picture's stream too
        LD HL,VFLAGS
        SET 0,(HL)
        RET

; PLOT: set the pixel at B = x (0..255), C = y (0..159). Keeps BC, DE.
PLOT:   LD A,C
        CP PICH
        RET NC
        PUSH DE
        PUSH BC
        LD L,C                  ; HL = y * 32
        LD H,0
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        ADD HL,HL
        LD A,B                  ; + x / 8
        RRCA
        RRCA
        RRCA
        AND 1FH
        LD E,A
        LD D,0
        ADD HL,DE
        LD DE,(PICADR)
        ADD HL,DE
        LD A,B                  ; the bit: x mod 8
        AND 7
        LD B,A
        LD A,1
        JR Z,PLOT2
PLOT1:  RLCA
        DJNZ PLOT1
PLOT2:  OR (HL)
        LD (HL),A
        POP BC
        POP DE
        RET

; DRLINE: draw a line from (B, C) to (D, E) (Bresenham). Uses all registers.
DRLINE: LD A,B
        LD (LNX),A
        LD A,C
        LD (LNY),A
        LD A,D
        LD (LNX1),A
        LD A,E
        LD (LNY1),A
        LD A,D                  ; dx = |x1 - x0|, its step 1 or -1
        SUB B
        LD H,1
        JR NC,DRL1
        NEG
        LD H,0FFH
DRL1:   LD (LNDX),A
        LD A,H
        LD (LNSX),A
        LD A,E                  ; dy = |y1 - y0|, its step
        SUB C
        LD H,1
        JR NC,DRL2
        NEG
        LD H,0FFH
DRL2:   LD (LNDY),A
        LD A,H
        LD (LNSY),A
        LD A,(LNDX)             ; err = dx - dy
        LD L,A
        LD H,0
        LD A,(LNDY)
        LD E,A
        LD D,0
        OR A
        SBC HL,DE
        LD (LNERR),HL
DRL3:   LD A,(LNX)
        LD B,A
        LD A,(LNY)
        LD C,A
        CALL PLOT
        LD HL,LNX1              ; at the end point: done
        LD A,B
        CP (HL)
        JR NZ,DRL4
        INC HL
        LD A,C
        CP (HL)
        RET Z
DRL4:   LD HL,(LNERR)           ; e2 = 2 * err
        ADD HL,HL
        PUSH HL
        LD A,(LNDY)
        LD E,A
        LD D,0
        ADD HL,DE               ; e2 > -dy: a step in x
        BIT 7,H
        JR NZ,DRL5
        LD A,H
        OR L
        JR Z,DRL5
        LD HL,(LNERR)
        OR A
        SBC HL,DE
        LD (LNERR),HL
        LD HL,LNX
        LD A,(LNSX)
        ADD A,(HL)
        LD (HL),A
DRL5:   POP HL
        LD A,(LNDX)             ; e2 < dx: a step in y
        LD E,A
        LD D,0
        OR A
        SBC HL,DE
        BIT 7,H
        JR Z,DRL3
        LD HL,(LNERR)
        ADD HL,DE
        LD (LNERR),HL
        LD HL,LNY
        LD A,(LNSY)
        ADD A,(HL)
        LD (HL),A
        JR DRL3

; DEMO: a frame and two fans of lines, each line from a point of one edge to a point of the
; next, so that their ends trace curves.
DEMO:   LD BC,0                 ; the frame
        LD DE,255*256
        CALL DRLINE
        LD BC,255*256
        LD DE,255*256+PICH-1
        CALL DRLINE
        LD BC,255*256+PICH-1
        LD DE,PICH-1
        CALL DRLINE
        LD BC,PICH-1
        LD DE,0
        CALL DRLINE
        XOR A
        LD (DEMOK),A
DEMO1:  LD A,(DEMOK)            ; k = 0..15
        LD B,A                  ; from (0, 10k) to (16k + 15, 159)
        ADD A,A
        LD C,A
        ADD A,A
        ADD A,A
        ADD A,C
        LD C,A
        LD A,B
        ADD A,A
        ADD A,A
        ADD A,A
        ADD A,A
        ADD A,15
        LD D,A
        LD E,PICH-1
        LD B,0
        PUSH BC
        PUSH DE
        CALL DRLINE
        POP DE                  ; and mirrored: from (255, 159 - 10k) to (240 - 16k, 0)
        POP BC
        LD A,255
        SUB D
        LD D,A
        LD E,0
        LD A,PICH-1
        SUB C
        LD C,A
        LD B,255
        CALL DRLINE
        LD HL,DEMOK
        INC (HL)
        LD A,(HL)
        CP 16
        JR C,DEMO1
        RET
