; conout.asm - console output shared by the test programs, included after their own code
; (the tests assemble with pasmo -I on this folder). All go through the BDOS's function 2 at
; BDOS, which the including program defines; AF, BC and DE are not kept.
;   putc    the character in E; keeps HL
;   puts    the zero-terminated text at HL, leaving HL on its zero
;   phex2   A as two hex digits; keeps HL
;   phex4   HL as four hex digits; keeps HL
puts:   ld a,(hl)
        or a
        ret z
        ld e,a
        call putc
        inc hl
        jr puts
phex4:  ld a,h
        call phex2
        ld a,l
phex2:  push af
        rrca
        rrca
        rrca
        rrca
        call phex1
        pop af
phex1:  and 0fh
        add a,90h
        daa
        adc a,40h
        daa
        ld e,a
putc:   push hl
        ld c,2
        call BDOS
        pop hl
        ret
