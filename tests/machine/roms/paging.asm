; Pages through port 2 (B: slot in bits 5-7, alternate set in bit 4) and
; port 255 (bit 0 paging on, bit 2 alternate set), then runs code in a paged-in page.
        org 0
        di
        ld sp, 8000h
        ld bc, 1002h            ; alternate slot 0 := page 107, so the code stays
        ld a, 107
        out (c), a
        ld bc, 7002h            ; alternate slot 3 := page 104, so the stack stays
        ld a, 104
        out (c), a
        ld bc, 5002h            ; alternate slot 2 := page 100
        ld a, 100
        out (c), a
        ld a, 05h               ; paging on, alternate set
        out (255), a
        ld a, 0A1h
        ld (4000h), a           ; into page 100
        ld hl, routine
        ld de, 4010h
        ld bc, routine_end - routine
        ldir
        call 4010h              ; fetched from page 100
        ld a, 01h               ; paging on, main set
        out (255), a
        ld a, 0B2h
        ld (4000h), a           ; into page 105
        halt
routine:
        ld a, 0C3h
        ld (4001h), a
        ret
routine_end:
