; Takes keys from the COP as the OS does: on a COP interrupt, a status read of
; port 6 tells whether a key waits (bits 4-5); then CASSCOM (80h) and two reads
; of port 6 give the key code, which is stored from 1000h on. NULLCOM (0D0h)
; ends the exchange. The clock interrupt is acknowledged on port 4.
keyptr  equ 0FFEh
keys    equ 1000h

        org 0
        jp start
        ds 38h - $
        jp isr                  ; the OS variables follow from 3Bh on
        ds 200h - $             ; past the OS variables and the loader's patch at 160h
start:  di
        ld sp, 8000h
        im 1
        ld hl, keys
        ld (keyptr), hl
        ld a, 10h               ; the OS enables its devices: booted
        out (7), a
        ei
idle:   halt
        jr idle

isr:    push af
        push hl
        in a, (20)              ; active low: bit 5 clock, bit 7 COP
        bit 5, a
        jr nz, notclk
        out (4), a
notclk: bit 7, a
        jr nz, done
        in a, (6)               ; COP status; acknowledges the COP interrupt
        and 30h
        jr z, done
        ld a, 80h
        out (6), a
        in a, (6)
        in a, (6)               ; the second read takes the key
        ld hl, (keyptr)
        ld (hl), a
        inc hl
        ld (keyptr), hl
        ld a, 0D0h
        out (6), a
done:   pop hl
        pop af
        ei
        reti
