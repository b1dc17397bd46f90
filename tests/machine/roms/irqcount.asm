; An OS-style interrupt handler: IM 1, read the status port 20, acknowledge
; the clock through port 4 and the COP through port 6, count both in RAM.
clkcount equ 4000h
copcount equ 4002h

        org 0
        di
        ld sp, 8000h
        im 1
        ld hl, 0
        ld (clkcount), hl
        ld (copcount), hl
        ei
busy:   ld a, (hl)              ; keep the CPU busy between interrupts
        inc hl
        jr busy

        ds 38h - $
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
