; terminal.asm - the console terminal: text and the control codes and escape sequences that
; CP/M programs send, on the text screen.
;
; One personality: ANSI (the VT100 subset below) with the ADM-3A control codes. Where the two
; disagree the ADM-3A's codes win: ^K is cursor up, ^L cursor right, ^Z clears the screen, ^^
; goes home and ESC = row column addresses the cursor (a VT100 takes ESC = for its keypad and
; ^K, ^L for line feeds). The VT52's ESC Y and ESC A..D, H, J, K work too.
;
;   CR, LF, BS      column 0; one row down (scrolling at the bottom); one column left
;   TAB             to the next column of eight
;   ^K ^L ^^ ^Z     up, right, home, clear the screen
;   ESC = r c, ESC Y r c    cursor to row r - 20h, column c - 20h (from 0)
;   ESC [ r ; c H, ESC [ r ; c f    cursor to row r, column c (from 1; 1 when not given)
;   ESC [ n A/B/C/D cursor up, down, right, left n (1 when not given)
;   ESC [ n J       clear: 0 to the end of the screen, 1 from its start, 2 all (and home)
;   ESC [ n K       clear: 0 to the end of the line, 1 from its start, 2 the whole line
;   ESC [ n L/M     insert or delete n lines at the cursor's row (the cursor to column 0)
;   ESC [ n m       0 plain, 7 reversed, 27 not reversed; 1 (bold) and the rest show nothing
;   ESC [ ? 25 l/h  no cursor while a key is awaited / the cursor again
;   ESC M           up a row, scrolling down at the top
;   ESC 7, ESC [ s  keep the cursor's place (and reversed or not); ESC 8, ESC [ u back to it
;   ESC ( c, ESC ) c, ESC # c       character sets and line sizes: read and dropped
; A character in the last column leaves the cursor there; the next character starts the next
; row (as a VT100 does), so a program may write the bottom row's last place without scrolling.
; A control code inside a sequence ends it and acts as itself; other sequences are dropped.

; TERMCH: show the character in A as the terminal does. Keeps all registers. A character that
; follows another in the same row goes the quick way: TCADR is the cell after the last one
; shown and TCLEFT the characters that may still follow it there before the row's last
; column. Every other code, and every kernel routine that moves the cursor, sets TCLEFT to 0.
TERMCH: PUSH AF
        CP 20H
        JR C,TSLOW
        CP 7FH
        JR NC,TSLOW
        PUSH HL
        LD HL,TCLEFT
        DEC (HL)
        JP M,TSLOW1             ; none may follow: the slow way
        LD HL,CURCOL
        INC (HL)
        LD HL,TATTR
        XOR (HL)
        LD HL,(TCADR)
        LD (HL),A
        INC HL
        LD (TCADR),HL
        POP HL
        POP AF
        RET
TSLOW1: INC (HL)
        POP HL
TSLOW:  PUSH HL
        PUSH DE
        PUSH BC
        CALL TERM1
        POP BC
        POP DE
        POP HL
        POP AF
        RET

TERM1:  LD C,A
        XOR A
        LD (TCLEFT),A
        LD A,(TSTATE)
        OR A
        JP NZ,TSEQ
TPLAIN: LD A,C
        CP 20H
        JR C,TCTRL
        CP 7FH
        RET Z                   ; DEL shows nothing
        LD A,(TWRAP)
        OR A
        JR Z,TPL1
        PUSH BC
        CALL NEWLN0             ; screen.asm
        XOR A
        LD (TWRAP),A
        POP BC
TPL1:   CALL CURADR
        LD A,(TATTR)
        XOR C
        LD (HL),A
        INC HL
        LD (TCADR),HL           ; the next cell, for the next character
        LD HL,CURCOL
        LD A,(WIDTH)
        DEC A
        CP (HL)
        JR Z,TPL2
        INC (HL)
        SUB (HL)                ; the columns left before the last one
        LD (TCLEFT),A
        RET
TPL2:   LD A,1                  ; the last column: the next character wraps (and none
        LD (TWRAP),A            ; follows the quick way)
        RET

TCTRL:  CP 0DH
        JR Z,TCR
        CP 0AH
        JR Z,TLF
        CP 08H
        JR Z,TBS
        CP 1BH
        JR Z,TESC
        LD B,1
        CP 0BH
        JP Z,TUP
        CP 0CH
        JP Z,TRIGHT
        CP 09H
        JR Z,TTAB
        CP 1AH
        JP Z,TCLS
        CP 1EH
        JP Z,THOME
        RET                     ; other control codes show nothing

TCR:    XOR A
        LD (CURCOL),A
        JR TNOWRP
TLF:    CALL LINEFD             ; screen.asm
        JR TNOWRP
TBS:    LD A,(CURCOL)
        OR A
        JR Z,TNOWRP
        DEC A
        LD (CURCOL),A
TNOWRP: XOR A
        LD (TWRAP),A
        RET
TESC:   LD A,1
        LD (TSTATE),A
        RET
TTAB:   LD A,(CURCOL)
        ADD A,8
        AND 0F8H
        LD E,A
        LD A,(CURROW)
        LD D,A
        JP TGO

; TSEQ: A = the state, C = the character of a sequence.
TSEQ:   LD B,A
        LD A,C
        CP 20H
        JR NC,TSQ1
        XOR A                   ; a control code ends the sequence and acts
        LD (TSTATE),A
        JP TPLAIN
TSQ1:   DJNZ TSQ2
        XOR A                   ; after ESC: most sequences end here
        LD (TSTATE),A
        LD A,C
        CP '['
        JR Z,TCSI0
        CP '='
        JR Z,TADR0
        CP 'Y'
        JR Z,TADR0
        LD B,1
        CP 'A'
        JR Z,TUP
        CP 'B'
        JP Z,TDOWN
        CP 'C'
        JP Z,TRIGHT
        CP 'D'
        JP Z,TLEFT
        CP 'H'
        JP Z,THOME
        CP 'J'
        JP Z,TCLEOS
        CP 'K'
        JP Z,TCLEOL
        CP 'M'
        JP Z,TRI
        CP '7'
        JP Z,TSAVE
        CP '8'
        JP Z,TREST
        CP '('
        JR Z,TSKIP
        CP ')'
        JR Z,TSKIP
        CP '#'
        RET NZ
TSKIP:  LD A,5                  ; a character set or line size: its character is dropped
        LD (TSTATE),A
        RET
TSQ2:   DJNZ TSQ3
        JP TCSI
TSQ3:   LD A,C
        SUB 20H
        DJNZ TSQ4
        LD (TROW),A             ; the address's row; its column follows
        LD A,4
        LD (TSTATE),A
        RET
TSQ4:   DJNZ TSQ5
        LD E,A                  ; the column: the address is complete
        XOR A
        LD (TSTATE),A
        LD A,(TROW)
        LD D,A
        JR TGO

TSQ5:   XOR A                   ; the character after ESC (, ESC ) or ESC #
        LD (TSTATE),A
        RET

TADR0:  LD A,3
        LD (TSTATE),A
        RET
TCSI0:  LD A,2
        LD (TSTATE),A
        XOR A
        LD (TPRIV),A
        LD (TPCNT),A
        LD HL,TPARM
        LD B,TPMAX
TCSI1:  LD (HL),A
        INC HL
        DJNZ TCSI1
        RET

; Cursor moves: B = how far.
TUP:    LD A,(CURROW)
        SUB B
        JR NC,TUP1
        XOR A
TUP1:   LD D,A
        LD A,(CURCOL)
        LD E,A
        JR TGO
TDOWN:  LD A,(CURROW)
        ADD A,B
        JR NC,TUP1
        LD A,0FFH
        JR TUP1
TRIGHT: LD A,(CURCOL)
        ADD A,B
        JR NC,TLEFT1
        LD A,0FFH
        JR TLEFT1
TLEFT:  LD A,(CURCOL)
        SUB B
        JR NC,TLEFT1
        XOR A
TLEFT1: LD E,A
        LD A,(CURROW)
        LD D,A
        JR TGO
THOME:  LD DE,0
; TGO: the cursor to row D, column E, each kept on the screen.
TGO:    LD A,(ROWS)
        DEC A
        CP D
        JR NC,TGO1
        LD D,A
TGO1:   LD A,(WIDTH)
        DEC A
        CP E
        JR NC,TGO2
        LD E,A
TGO2:   LD A,D
        LD (CURROW),A
        LD A,E
        LD (CURCOL),A
        JP TNOWRP

; ESC M: up a row; at the top the text moves down and the top row is cleared.
TRI:    LD A,(CURROW)
        OR A
        JR NZ,TUP
        JP INSLN                ; screen.asm

; Clearing.
TCLEOS: CALL TCLEOL             ; the rest of the line and the rows below
        LD A,(CURROW)
        INC A
; TRCLR: clear the rows from A to the bottom.
TRCLR:  LD HL,ROWS
        CP (HL)
        RET NC
        PUSH AF
        CALL ROWADR
        CALL BLANKR
        POP AF
        INC A
        JR TRCLR
TCLEOL: LD A,(CURCOL)           ; from the cursor to the end of the line
        LD B,A
        LD A,(WIDTH)
        SUB B
        LD B,A
        CALL CURADR
; TFILL: B (1 or more) spaces from HL on.
TFILL:  LD (HL),20H
        INC HL
        DJNZ TFILL
        RET
TCLBOL: LD A,(CURROW)           ; from the line's start to the cursor
        CALL ROWADR
        LD A,(CURCOL)
        INC A
        LD B,A
        JR TFILL
TCLBOS: LD A,(CURROW)           ; the rows above and the line up to the cursor
        LD C,A
        XOR A
TCLB1:  CP C
        JR NC,TCLBOL
        PUSH AF
        CALL ROWADR
        CALL BLANKR
        POP AF
        INC A
        JR TCLB1
TCLS:   XOR A
        CALL TRCLR
        JR THOME

; TCSI: C = a character of an ESC [ sequence: parameters, then the final character.
TCSI:   LD A,(TPCNT)
        LD E,A
        LD D,0
        LD HL,TPARM
        ADD HL,DE               ; the parameter being read
        LD A,C
        SUB '0'
        CP 10
        JR NC,TCSI3
        LD E,A                  ; a digit: parameter x 10 + digit, at most 255
        LD A,(HL)
        CP 26
        JR NC,TCSI2
        LD B,A
        ADD A,A
        ADD A,A
        ADD A,B
        ADD A,A
        ADD A,E
        JR NC,TCSI4
TCSI2:  LD A,0FFH
TCSI4:  LD (HL),A
        RET
TCSI3:  LD A,C
        CP ';'
        JR NZ,TCSI5
        LD A,(TPCNT)            ; the next parameter; more than TPMAX share the last place
        CP TPMAX-1
        RET NC
        INC A
        LD (TPCNT),A
        RET
TCSI5:  CP '?'
        JR NZ,TCSI6
        LD A,1
        LD (TPRIV),A
        RET
TCSI6:  CP 40H
        RET C                   ; other characters before the final one: nothing
        XOR A
        LD (TSTATE),A
        LD A,(TPARM)
        LD B,A                  ; B: the first parameter
        LD A,C
        CP 'H'
        JR Z,TCUP
        CP 'f'
        JR Z,TCUP
        CP 'J'
        JR Z,TED
        CP 'K'
        JR Z,TEL
        CP 'm'
        JP Z,TSGR
        CP 'h'
        JP Z,TMODE
        CP 'l'
        JP Z,TMODE
        INC B                   ; the rest count: 0 (not given) is 1
        DEC B
        JR NZ,TCSI7
        INC B
TCSI7:  CP 'A'
        JP Z,TUP
        CP 'B'
        JP Z,TDOWN
        CP 'C'
        JP Z,TRIGHT
        CP 'D'
        JP Z,TLEFT
        CP 'L'
        JR Z,TIL
        CP 'M'
        JR Z,TDL
        CP 's'
        JR Z,TSAVE
        CP 'u'
        JR Z,TREST
        RET

; ESC 7, ESC [ s: keep the cursor and whether text is reversed; ESC 8, ESC [ u: back to them.
TSAVE:  LD HL,(CURCOL)          ; L: column, H: row
        LD A,H
        LD (TSROW),A
        LD A,L
        LD (TSCOL),A
        LD A,(TATTR)
        LD (TSATT),A
        RET
TREST:  LD A,(TSATT)
        LD (TATTR),A
        LD A,(TSROW)
        LD D,A
        LD A,(TSCOL)
        LD E,A
        JP TGO

TCUP:   LD A,(TPARM+1)          ; from 1 (0 when not given)
        OR A
        JR Z,TCUP1
        DEC A
TCUP1:  LD E,A
        LD A,B
        OR A
        JR Z,TCUP2
        DEC A
TCUP2:  LD D,A
        JP TGO

TED:    LD A,B
        OR A
        JP Z,TCLEOS
        DEC A
        JP Z,TCLBOS
        JP TCLS
TEL:    LD A,B
        OR A
        JP Z,TCLEOL
        DEC A
        JP Z,TCLBOL
        LD A,(CURROW)
        CALL ROWADR
        JP BLANKR

TIL:    LD HL,INSLN             ; screen.asm
        JR TLINES
TDL:    LD HL,DELLN             ; screen.asm
; TLINES: B times the routine at HL on the cursor's row, at most as many times as rows are
; left below it; the cursor to column 0.
TLINES: LD A,(ROWS)
        LD C,A
        LD A,(CURROW)
        LD D,A
        LD A,C
        SUB D                   ; rows from the cursor's on
        CP B
        JR NC,TLIN1
        LD B,A
TLIN1:  PUSH BC
        PUSH HL
        LD A,(CURROW)
        CALL TJPHL
        POP HL
        POP BC
        DJNZ TLIN1
        XOR A
        LD (CURCOL),A
        JP TNOWRP
TJPHL:  JP (HL)

TSGR:   LD HL,TPARM             ; each parameter given (at least the first)
        LD A,(TPCNT)
        INC A
        LD B,A
TSGR1:  LD A,(HL)
        OR A
        JR Z,TSGR2              ; 0: plain
        CP 7
        JR Z,TSGR4
        CP 27
        JR NZ,TSGR3
        XOR A                   ; 27: not reversed
        JR TSGR2
TSGR4:  LD A,80H                ; 7: reversed
TSGR2:  LD (TATTR),A
TSGR3:  INC HL
        DJNZ TSGR1
        RET

TMODE:  LD A,(TPRIV)            ; ESC [ ? 25 h / l: the cursor shown or not
        OR A
        RET Z
        LD A,B
        CP 25
        RET NZ
        LD A,C
        SUB 'h'                 ; 0 for h
        JR Z,TMODE1
        LD A,1
TMODE1: LD (TNOCUR),A
        RET
