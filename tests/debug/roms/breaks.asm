; A loop in the system ROM at E100h-E17Dh with an instruction at E15Eh:
; HL counts rounds into 3000h, A into 3002h.
        org 0
        di
        ld sp, 3F00h
        jp 0E100h
        ds 100h - $, 0
        ld hl, 0                ; E100
        ld a, 0                 ; E103
again:  inc hl                  ; E105
        ld (3000h), hl          ; E106
        jr step                 ; E109
        ds 15Eh - $, 0
step:   inc a                   ; E15E
        jr store                ; E15F: the start patches E160h to 18h, the offset used here
        ds 179h - $, 0
store:  ld (3002h), a           ; E179
        jr again                ; E17C
