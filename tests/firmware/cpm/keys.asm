; keys.asm - a CP/M program for the keyboard's tests, assembled by pasmo: reads keys through
; the BIOS's CONIN (so that the BDOS acts on none of them) and shows each one's code in hex,
; a space after each, until a "." comes.
BDOS    equ 0005h

        org 0100h
        ld hl,(0001h)           ; the BIOS's warm start entry; CONIN is two entries on
        ld de,6
        add hl,de
        ld (conin+1),hl
key:
conin:  call 0                  ; the BIOS's CONIN
        cp '.'
        ret z
        call phex2
        ld e,' '
        call putc
        jr key

        include "conout.asm"
