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
        POP BC
        POP DE
        POP HL
        RET

; ROWADR: A = row -> HL = address of its first character. Uses A, B, DE.
ROWADR: LD L,A
        LD H,0
        LD B,6
ROWA1:  ADD HL,HL
        DJNZ ROWA1
        LD A,(VMODE)
        OR A
        JR Z,ROWA2
        ADD HL,HL               ; 128 bytes a row
ROWA2:  LD DE,(VBASE)
        ADD HL,DE
        LD A,(TXTOFF)
        LD E,A
        LD D,0
        ADD HL,DE
        RET

; CURADR: HL = address of the cursor's cell. Uses A, B, DE.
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
        LD A,(CURROW)
        INC A
        LD HL,ROWS
        CP (HL)
        JR NC,SCROLL
        LD (CURROW),A
        RET

; SCROLL: every text row moves up one; the bottom row is cleared. The cursor stays.
SCROLL: XOR A
        CALL ROWADR
        PUSH HL                 ; row 0, where the text goes
        LD A,(ROWS)
        DEC A
        CALL ROWADR             ; the bottom row
        POP DE
        PUSH HL
        OR A
        SBC HL,DE               ; bytes from row 0 to the bottom row
        LD B,H
        LD C,L
        LD A,(STRIDE)
        LD L,A
        LD H,0
        ADD HL,DE               ; row 1, where the text comes from
        LDIR
        POP HL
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

; CURSON: start the cursor at the cursor's position, shown at once.
CURSON: PUSH DE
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
