; list.asm - a CP/M program for the printer's test, assembled by pasmo: a line to the printer
; through BDOS function 5, its status through the BIOS's LISTST, and a word on the console.
BDOS    equ 0005h

        org 0100h
        ld hl,text
line:   ld a,(hl)
        or a
        jr z,done
        push hl
        ld e,a
        ld c,5
        call BDOS
        pop hl
        inc hl
        jr line
done:   ld hl,(0001h)           ; the BIOS's warm start entry; LISTST is 14 entries on
        ld de,14*3
        add hl,de
        ld (listst+1),hl
listst: call 0
        ld de,ready
        inc a                   ; 0FFh: ready
        jr z,show
        ld de,busy
show:   ld c,9
        jp BDOS

text:   db 'Printed through the BDOS',13,10,0
ready:  db 'PRINTER READY$'
busy:   db 'PRINTER BUSY$'
