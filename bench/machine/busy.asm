; Keeps the CPU busy the way the OS does: a main loop of copying, arithmetic
; and calls, with interrupts enabled and each one acknowledged as the OS's
; handler does (status port 20; clock through port 4, COP through port 6).
clkcount equ 4000h
copcount equ 4002h
rounds   equ 4004h              ; main loop rounds, 32 bits
work     equ 5000h

        org 0
        jp start

        ds 38h - $
        jp isr                  ; the OS variables start at 3Bh (COPCTL 59, COPST 60,
        ds 40h - $              ; COPBF 61), where the booted machine's COP looks

isr:    push af
        push hl
        in a, (20)              ; active low: bit 5 clock, bit 7 COP
        bit 5, a
        jr nz, notclk
        out (4), a              ; clock acknowledge
        ld hl, (clkcount)
        inc hl
        ld (clkcount), hl
notclk: bit 7, a
        jr nz, done
        in a, (6)               ; COP acknowledge
        ld hl, (copcount)
        inc hl
        ld (copcount), hl
done:   pop hl
        pop af
        ei
        reti

start:  di
        ld sp, 8000h
        im 1
        ld hl, 0
        ld (clkcount), hl
        ld (copcount), hl
        ld (rounds), hl
        ld (rounds + 2), hl
        ld ix, work
        ld iy, work
        ld a, 10h               ; enable register, bit 4: the OS has booted,
        out (7), a              ; so the cassette trap runs on every read
        ei
main:   ld hl, 0E000h           ; copy 256 bytes of ROM into RAM
        ld de, work
        ld bc, 256
        ldir
        ld b, 200
sum:    call add16
        djnz sum
        ld hl, (rounds)         ; count the round
        inc hl
        ld (rounds), hl
        ld a, h
        or l
        jr nz, main
        ld hl, (rounds + 2)
        inc hl
        ld (rounds + 2), hl
        jr main

add16:  ld hl, (work)
        ld de, (work + 2)
        add hl, de
        ld (work), hl
        ld a, (ix + 0)
        xor (iy + 1)
        ret
