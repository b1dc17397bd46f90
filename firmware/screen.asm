; screen.asm - the text screen: video block, descriptor, stream table, characters, cursor.
;
; The screen is painted from RAM. The video address register (port 9) holds the video block's
; address / 128 and the TV mode register (port 12) its format; both are written at every clock
; tick, and each write of port 9 is a frame. Text rows follow each other STRIDE bytes apart
; (64 bytes for 40 columns, 128 for 80), each row's first character TXTOFF bytes into its row
; (2 or 4). A row's characters are never 0; four 0 bytes at the start of the row after the
; last one end the text. A picture, when shown, follows these four bytes (graphics.asm).
;
; The screen also finds the text through the OS's stream table: TVRAM holds the address of the
; video descriptor VDESC, and the stream table has an entry whose data block is that address.

; SETMOD: A = 0 for 40 columns, 1 for 80. Clears the screen; shows no picture.
SETMOD: LD (VMODE),A
        LD HL,64*256+40         ; H = stride, L = width
        LD BC,2                 ; B = TV mode register, C = offset of the first character
        OR A
        JR Z,SETM1
        LD HL,128*256+80
        LD BC,TV80*256+4
SETM1:  LD A,L
        LD (WIDTH),A
        LD A,H
        LD (STRIDE),A
        LD A,C
        LD (TXTOFF),A
        LD A,B
        LD (TVREG),A
        LD A,24
        LD (ROWS),A
        XOR A
        LD (VFLAGS),A
        CALL STRSET
        JP CLS

; STRSET: the stream table with the text stream alone.
STRSET: LD HL,STRROM
        LD DE,STRTAB
        LD BC,STRLEN*2
        LDIR
        LD HL,STRTAB
        LD (STRBEG),HL
        LD HL,STRTAB+STRLEN
        LD (STREND),HL
        RET
; Stream 0 is the text screen; stream 1 the picture, listed only while one is shown.
STRROM: DB 0,DRVTV,0,0
        DW VDESC
        DB 1,DRVGR,0,0
        DW GDESC

; CLS: clear the text and the picture; the cursor goes home.
CLS:    PUSH HL
        PUSH DE
        PUSH BC
        CALL CURHID
        LD HL,(VEND)            ; all zero: row ends, text end, empty picture
        LD DE,(VBASE)
        OR A
        SBC HL,DE
        LD B,H
        LD C,L
        DEC BC
        LD H,D
        LD L,E
        INC DE
        LD (HL),0
        LDIR
        LD A,(ROWS)
        LD B,A
        XOR A
CLS1:   PUSH AF
        PUSH BC
        CALL ROWADR
        CALL BLANKR
        POP BC
        POP AF
        INC A
        DJNZ CLS1
        CALL ROWADR             ; A = ROWS: where the text ends
        LD (AVIDEOTOP),HL
        XOR A
        LD (CURCOL),A
        LD (CURROW),A
        LD (TCLEFT),A           ; the terminal's cell is forgotten (the block may have moved)
        POP BC
        POP DE
        POP HL
        RET

; ROWADR: A = row -> HL = address of its first character. Uses A, DE.
ROWADR: LD H,A
        LD L,0
        SRL H
        RR L                    ; 128 bytes a row
        LD A,(VMODE)
        OR A
        JR NZ,ROWA1
        SRL H
        RR L                    ; 64 bytes a row
ROWA1:  LD DE,(VBASE)
        ADD HL,DE
        LD A,(TXTOFF)
        LD E,A
        LD D,0
        ADD HL,DE
        RET

; CURADR: HL = address of the cursor's cell. Uses A, DE.
CURADR: LD A,(CURROW)
        CALL ROWADR
        LD A,(CURCOL)
        LD E,A
        LD D,0
        ADD HL,DE
        RET

; BLANKR: fill the row at HL with spaces. Uses A, B, HL.
BLANKR: LD A,(WIDTH)
        LD B,A
BLNK1:  LD (HL),20H
        INC HL
        DJNZ BLNK1
        RET

; PUTCH: show the character in A at the cursor and move on; 0Dh starts a new line, 08h moves
; the cursor one place back within its row, other codes below 20h are ignored. The line wraps
; at its end; the text scrolls at the bottom. Keeps all registers.
PUTCH:  PUSH AF
        PUSH BC
        PUSH DE
        PUSH HL
        LD C,A
        XOR A
        LD (TCLEFT),A           ; the cursor moves: the terminal's cell is forgotten
        LD A,C
        CP 0DH
        JR Z,PUTC2
        CP 08H
        JR Z,PUTC4
        CP 20H
        JR C,PUTC3
        LD C,A
        CALL CURADR
        LD (HL),C
        LD A,(CURCOL)
        INC A
        LD HL,WIDTH
        CP (HL)
        JR NC,PUTC2             ; past the end: wrap
        LD (CURCOL),A
        JR PUTC3
PUTC4:  LD A,(CURCOL)
        OR A
        JR Z,PUTC3
        DEC A
        LD (CURCOL),A
        JR PUTC3
PUTC2:  CALL NEWLN0
PUTC3:  POP HL
        POP DE
        POP BC
        POP AF
        RET

; NEWLN: start a new line. Keeps all registers.
NEWLN:  PUSH AF
        LD A,0DH
        CALL PUTCH
        POP AF
        RET

; NEWLN0: the cursor to the start of the next row, scrolling at the bottom.
NEWLN0: XOR A
        LD (CURCOL),A
; LINEFD: the cursor one row down in its column, scrolling at the bottom.
LINEFD: XOR A
        LD (TCLEFT),A           ; the terminal's cell is forgotten
        LD A,(CURROW)
        INC A
        LD HL,ROWS
        CP (HL)
        JR NC,SCROLL
        LD (CURROW),A
        RET

; SCROLL: every text row moves up one; the bottom row is cleared. The cursor stays.
SCROLL: XOR A
; DELLN: A = a row: the rows below it move up one, over it; the bottom row is cleared.
DELLN:  CALL ROWADR
        PUSH HL                 ; the row, where the text goes
        LD A,(ROWS)
        DEC A
        CALL ROWADR             ; the bottom row
        POP DE
        PUSH HL
        OR A
        SBC HL,DE               ; bytes from the row to the bottom row
        JR Z,DELL1              ; it is the bottom row
        LD B,H
        LD C,L
        LD A,(STRIDE)
        LD L,A
        LD H,0
        ADD HL,DE               ; the row below, where the text comes from
        LDIR
DELL1:  POP HL
        JP BLANKR

; INSLN: A = a row: it and the rows below move down one (the bottom row's text is lost), and
; it is cleared.
INSLN:  CALL ROWADR
        PUSH HL                 ; the row, cleared at the end
        PUSH HL
        LD A,(ROWS)
        DEC A
        CALL ROWADR             ; the bottom row
        POP DE
        OR A
        SBC HL,DE               ; bytes from the row to the bottom row
        JR Z,INSL1              ; it is the bottom row
        LD B,H
        LD C,L
        ADD HL,DE
        DEC HL                  ; the last byte that moves, moved first
        PUSH HL
        LD A,(STRIDE)
        LD E,A
        LD D,0
        ADD HL,DE
        EX DE,HL
        POP HL
        LDDR
INSL1:  POP HL
        JP BLANKR

; PUTSTR: show the zero-terminated text at HL; HL ends after its 0. Keeps BC, DE.
PUTSTR: LD A,(HL)
        INC HL
        OR A
        RET Z
        CALL PUTCH
        JR PUTSTR

; PHEX4: show HL as four hexadecimal digits. PHEX2: A as two. Keep all but AF.
PHEX4:  LD A,H
        CALL PHEX2
        LD A,L
PHEX2:  PUSH AF
        RRCA
        RRCA
        RRCA
        RRCA
        CALL PHEX1
        POP AF
PHEX1:  AND 0FH
        CP 10
        JR C,PHEX3
        ADD A,7
PHEX3:  ADD A,'0'
        JP PUTCH

; The cursor is the character at the cursor's cell shown reversed (code + 128), switched every
; BLKPER ticks by the clock interrupt while CURON is 1. Only one side acts at a time: the
; interrupt only while CURON is 1, the program only after it has set CURON to 0.
BLKPER  EQU 20          ; 0.4 s

; CURSON: start the cursor at the cursor's position, shown at once; nothing while the terminal
; has it hidden (TNOCUR).
CURSON: LD A,(TNOCUR)
        OR A
        RET NZ
        PUSH DE
        PUSH BC
        CALL CURADR
        LD (CURPTR),HL
        XOR A
        LD (CURVIS),A
        CALL CURTGL
        LD A,BLKPER
        LD (BLINK),A
        LD A,1
        LD (CURON),A
        POP BC
        POP DE
        RET

; CURHID: stop the cursor and take it off the screen. Keeps BC, DE, HL.
CURHID: XOR A
        LD (CURON),A
        LD A,(CURVIS)
        OR A
        RET Z
        PUSH HL
        CALL CURTGL
        POP HL
        RET

; CURTGL: reverse the cursor's cell. Uses A, HL.
CURTGL: LD HL,(CURPTR)
        LD A,(HL)
        XOR 80H
        LD (HL),A
        LD A,(CURVIS)
        XOR 1
        LD (CURVIS),A
        RET

; CBLINK: from the clock interrupt.
CBLINK: LD A,(CURON)
        OR A
        RET Z
        LD HL,BLINK
        DEC (HL)
        RET NZ
        LD (HL),BLKPER
        JP CURTGL

; FRAME: from the clock interrupt: the video registers, once per frame.
FRAME:  LD A,(TVREG)
        OUT (PTVMOD),A
        LD HL,(VBASE)
        ADD HL,HL               ; H = address / 128
        LD A,H
        OUT (PVIDAD),A
        RET
