; lines.asm - a CP/M program for the line input tests, assembled by pasmo: reads lines of at
; most 8 characters with BDOS function 10 and shows each on the row below as ":", then its
; length and its characters in hex, until an empty line.
BDOS    equ 0005h

        org 0100h
line:   ld de,buffer
        ld c,10
        call BDOS
        ld e,10                 ; under the line as typed
        ld c,2
        call BDOS
        ld e,':'
        ld c,2
        call BDOS
        ld hl,buffer+1
        ld a,(hl)
        or a
        ret z                   ; an empty line: done
        ld b,a
        inc b                   ; the length, then the characters
show:   ld a,(hl)
        inc hl
        push hl
        push bc
        call hex
        pop bc
        pop hl
        djnz show
        ld de,crlf
        ld c,9
        call BDOS
        jr line

hex:    call phex2              ; A as two hex digits and a space
        ld e,' '
        jp putc
        include "conout.asm"

crlf:   db 13,10,'$'
buffer: db 8
        ds 9
