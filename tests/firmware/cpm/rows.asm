; rows.asm - a CP/M program for the console's tests, assembled by pasmo: numbered rows ROW 0001
; to ROW 0100, a character at a time through the BDOS's function 2 with the interrupts running,
; so that the screen scrolls all the while. Ends with a warm start.
BDOS    equ 0005h

        org 0100h
        ld hl,100
row:    push hl
        ld hl,digits+3          ; the row's number, counted up in its digits
next:   inc (hl)
        ld a,(hl)
        cp '9'+1
        jr nz,show
        ld (hl),'0'
        dec hl
        jr next
show:   ld hl,text
        call puts
        pop hl
        dec hl
        ld a,h
        or l
        jr nz,row
        jp 0
        include "conout.asm"

text:   db 'ROW '
digits: db '0000',13,10,0
