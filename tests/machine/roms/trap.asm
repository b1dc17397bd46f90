; Reads ENREG1 (0024h) once from an ordinary place and once from the system
; ROM's own instruction at E15Bh, which the memory trap answers with bit 3 set.
        org 0
        jp start
        ds 24h - $
        db 41h                  ; ENREG1, bit 3 clear
start:  ld sp, 8000h
        ld a, (0024h)
        ld (4001h), a           ; untouched value
        jp 0E15Bh
        ds 15Bh - $
        ld a, (0024h)           ; at E15Bh; the next instruction is at E15Eh
        jr after                ; E160h is patched, so jump over it
        ds 170h - $
after:  ld (4000h), a
        halt
