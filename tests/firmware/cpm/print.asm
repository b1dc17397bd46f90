; print.asm - a CP/M program for the console's tests, assembled by pasmo: texts through the
; BDOS's function 9 (one with TABs, one that runs on from 5FFxh into 6000h, one with the
; interrupts off) and a TAB through function 2, each on a row of its own. Ends with a warm
; start.
BDOS    equ 0005h
ACROSS  equ 6000h-8             ; the text lies on both sides of 6000h

        org 0100h
        ld de,tabs
        call print
        ld hl,cross
        ld de,ACROSS
        ld bc,crossl
        ldir
        ld de,ACROSS
        call print
        di
        ld de,quiet
        call print
        ei
        ld a,'x'
        call putc
        ld a,09h
        call putc
        ld a,'y'
        call putc
        ld de,done
        call print
        jp 0

print:  ld c,9
        jp BDOS
putc:   ld e,a
        ld c,2
        jp BDOS

tabs:   db 'a',09h,'b',09h,09h,'c',0Dh,0Ah,'$'
cross:  db 'ACROSS THE SLOTS 5FF8-6012',0Dh,0Ah,'$'
crossl  equ $-cross
quiet:  db 'NO INTERRUPTS',0Dh,0Ah,'$'
done:   db 0Dh,0Ah,'PRINTED',0Dh,0Ah,'$'
