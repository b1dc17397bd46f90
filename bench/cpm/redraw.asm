; redraw.asm - full-screen redraws for the terminal's benchmark, assembled by pasmo: ten times
; through the BDOS (function 2 a character, as most programs write), then ten times straight
; through the BIOS's CONOUT (as the faster editors do). A redraw is ESC[H ESC[2J and 24 rows of
; 80 characters, CR LF between the rows. The benchmark stops at the three jumps below.
BDOS    equ 0005h
ESC     equ 1Bh
PASSES  equ 10

        org 0100h
        jp main                 ; 0100h: the start
        jp bios                 ; 0103h: the BDOS's redraws are done
        jp 0                    ; 0106h: the BIOS's too

main:   ld hl,(0001h)           ; the BIOS's warm start entry; CONOUT is three entries on
        ld de,9
        add hl,de
        ld (conout+1),hl
        ld a,PASSES
bdosp:  push af
        ld hl,viabdos
        ld (putc+1),hl
        call redraw
        pop af
        dec a
        jr nz,bdosp
        jp 0103h
bios:   ld a,PASSES
biosp:  push af
        ld hl,viabios
        ld (putc+1),hl
        call redraw
        pop af
        dec a
        jr nz,biosp
        jp 0106h

; redraw: the screen cleared and filled; the pass's letter in A's low bits picks the rows' text.
redraw: add a,'@'
        ld (letter),a
        ld a,ESC
        call putc
        ld a,'['
        call putc
        ld a,'H'
        call putc
        ld a,ESC
        call putc
        ld a,'['
        call putc
        ld a,'2'
        call putc
        ld a,'J'
        call putc
        ld c,24
row:    ld b,80
col:    ld a,(letter)
        call putc
        djnz col
        dec c
        ret z
        ld a,0Dh
        call putc
        ld a,0Ah
        call putc
        jr row

putc:   jp 0                    ; viabdos or viabios; both keep BC

viabdos: push bc
        ld e,a
        ld c,2
        call BDOS
        pop bc
        ret
viabios: push bc
        ld c,a
conout: call 0                  ; the BIOS's CONOUT
        pop bc
        ret

letter: db 0
