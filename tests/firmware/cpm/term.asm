; term.asm - a CP/M program for the console's tests, assembled by pasmo: sends each control
; code and escape sequence of the terminal through the BDOS, so that the screen shows where
; each one put the text (the test reads the rows back). It ends waiting for keys, so that
; nothing after it moves the screen: the first key with no cursor shown, then with one.
BDOS    equ 0005h
ESC     equ 1Bh

        org 0100h
        ld hl,script
next:   ld a,(hl)               ; the script: characters; 0, a count and a character
        inc hl                  ; to repeat; 0, 0 ends it
        or a
        jr z,repeat
        call put
        jr next
repeat: ld b,(hl)
        inc hl
        ld a,b
        or a
        jr z,keys
        ld a,(hl)
        inc hl
rep1:   call put
        djnz rep1
        jr next
keys:   ld hl,(0001h)           ; the BIOS's warm start entry; CONIN is two entries on
        ld de,6
        add hl,de
        ld (conin1+1),hl
        ld (conin2+1),hl
        ld de,hide
        ld c,9
        call BDOS
conin1: call 0                  ; a key, with no cursor (CONIN shows none of them)
        ld de,show
        ld c,9
        call BDOS
conin2: call 0                  ; keys, with the cursor
        jr conin2

put:    push hl                 ; A on the console; keeps all registers
        push bc
        push af
        ld e,a
        ld c,2
        call BDOS
        pop af
        pop bc
        pop hl
        ret

hide:   db ESC,'[?25l$'
show:   db ESC,'[?25h$'

script: db 'garbage',1Ah                                        ; ^Z clears
        db ESC,'[5;5Htrash',ESC,'[2Jxxxxxxxxxx'                  ; 2J clears and homes
        db ESC,'[2;1Hxxxxxxxx',ESC,'[2;4H',ESC,'[1J'            ; row 1: "    xxxx"
        db ESC,'[1;10H',1Eh,'Home'                               ; ^^ homes: row 0
        db ESC,'[3;10HB',ESC,'[3;20fF'                           ; row 2
        db ESC,'=',20h+3,20h+5,'adm'                             ; row 3, column 5
        db ESC,'Y',20h+4,20h+7,'vt',ESC,'(B52'                   ; row 4, column 7
        db ESC,'[6;10HX',ESC,'[2B',ESC,'[3CD',ESC,'[A',ESC,'[2DU',ESC,'[CR'  ; rows 5-7
        db ESC,'[9;1Habc',ESC,'D',ESC,'DZ',ESC,'B',ESC,'Cq',ESC,'A',ESC,'Aw' ; rows 7-9
        db ESC,'[12;1Hwxyz',8,8,'Q',0Bh,'U',0Ah,0Ch,'R',0Dh,'M'   ; rows 10-11
        db ESC,'[13;1HKEEPxxxx',ESC,'[13;5H',ESC,'[K'             ; row 12
        db ESC,'[14;1HxxxxxxKEEP',ESC,'[14;6H',ESC,'[1K'          ; row 13
        db ESC,'[15;1HGONE',ESC,'[2K'                             ; row 14
        db ESC,'[16;1HKEEPyyyy',ESC,'[16;5H',ESC,'K'              ; row 15
        db ESC,'[17;1HKEEPzz',ESC,'[17;5H',ESC,'[0K'              ; row 16
        db ESC,'[18;1HLINE1',0Dh,0Ah,'LINE2',0Dh,0Ah,'LINE3'      ; rows 17-19
        db ESC,'[18;3H',ESC,'[L',ESC,'[20;1H',ESC,'[M'            ; LINE1 down, LINE2 out
        db ESC,'[21;1Hbelow',0Dh,0Ah,'below',0Dh,0Ah,'below',ESC,'[21;4H',ESC,'[J'
        db ESC,'[20;10H',ESC,'7',ESC,'[H',ESC,'8s'                ; the place kept and back
        db ESC,'[20;12H',ESC,'[s',ESC,'[H',ESC,'[uu'
        db ESC,'[H',ESC,'M'                                       ; all down a row
        db ESC,'[19;1H',ESC,'[7mrev',ESC,'[27mn',ESC,'[1;7mb',ESC,'[mp'  ; row 18
        db ESC,'[23;1H',0,82,'w'                                  ; rows 22-23: wraps
        db ESC,'[24;79Hzz',0,0                                    ; the last place: no scroll
