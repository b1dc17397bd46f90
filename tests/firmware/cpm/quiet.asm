; quiet.asm - a CP/M program for the console's tests, assembled by pasmo: turns the interrupts
; off, shows INTERRUPTS OFF a character at a time through the BDOS's function 2 and spins with
; them off, without calling the system again.
BDOS    equ 0005h

        org 0100h
        di
        ld hl,text
        call puts
spin:   jr spin
        include "conout.asm"

text:   db 'INTERRUPTS OFF',0
