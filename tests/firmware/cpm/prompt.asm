; prompt.asm - a CP/M program for the console's tests, assembled by pasmo: shows a prompt a
; character at a time through the BDOS's function 2, reads a key with function 1 (which shows
; it), shows GOT IT on the next row and then spins without calling the system again.
BDOS    equ 0005h

        org 0100h
        ld hl,prompt
        call puts
        ld c,1
        call BDOS
        ld hl,got
        call puts
spin:   jr spin
        include "conout.asm"

prompt: db 'NAME?',0
got:    db 13,10,'GOT IT',0
