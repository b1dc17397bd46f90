; redraw.asm - full-screen redraws for the terminal's benchmark, assembled by pasmo: ten times
; through the BDOS's function 2 (a character a call, as most programs write), ten times
; through its function 9 (a row a call, then CR LF), then ten times straight through the
; BIOS's CONOUT (as the faster editors do). A redraw is ESC[H ESC[2J and 24 rows of 80
; characters, CR LF between the rows. The benchmark stops at the four jumps below.
BDOS    equ 0005h
ESC     equ 1Bh
PASSES  equ 10

        org 0100h
        jp main                 ; 0100h: the start
        jp print                ; 0103h: function 2's redraws are done
        jp bios                 ; 0106h: function 9's too
        jp 0                    ; 0109h: the BIOS's too

main:   ld hl,(0001h)           ; the BIOS's warm start entry; CONOUT is three entries on
        ld de,9
        add hl,de
        ld (conout+1),hl
        ld hl,viabdos
        call passes
        jp 0103h
print:  ld a,PASSES
prlp:   push af
        call prdraw
        pop af
        dec a
        jr nz,prlp
        jp 0106h
bios:   ld hl,viabios
        call passes
        jp 0109h

; passes: ten redraws, each character through the routine at HL.
passes: ld (putc+1),hl
        ld a,PASSES
pass1:  push af
        call redraw
        pop af
        dec a
        jr nz,pass1
        ret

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

; prdraw: the same redraw a string at a time through function 9.
prdraw: add a,'@'
        ld hl,text
        ld b,80
prfill: ld (hl),a
        inc hl
        djnz prfill
        ld de,home
        ld c,9
        call BDOS
        ld b,24
prrow:  push bc
        ld de,text
        ld c,9
        call BDOS
        pop bc
        dec b
        ret z
        push bc
        ld de,crlf
        ld c,9
        call BDOS
        pop bc
        jr prrow

letter: db 0
home:   db ESC,'[H',ESC,'[2J$'
crlf:   db 0Dh,0Ah,'$'
text:   ds 80
        db '$'
