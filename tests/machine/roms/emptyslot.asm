; Jumps into slot 5, which the memory map file leaves empty: the CPU fetches
; 0FFh there (RST 38h), and the handler records the return address.
        org 0
        di
        ld sp, 8000h
        jp 0A000h
        ds 38h - $
        pop hl
        ld (4000h), hl
        halt
