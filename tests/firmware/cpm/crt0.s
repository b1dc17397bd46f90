; crt0.s - the start-up of the C test programs, assembled by SDCC's sdasz80: loaded at 0100h,
; the stack below the BDOS (the word at 0006h), the data zeroed, main(), then a warm start;
; bdos() calls 0005h.
        .module crt0
        .globl  _main
        .globl  l__DATA, s__DATA, l__INITIALIZER, s__INITIALIZER, s__INITIALIZED
        .area   _HEADER (ABS)
        .org    0x100
        ld      sp, (6)
        call    gsinit
        call    _main
        jp      0
        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP
        .area   _CODE
; unsigned bdos(unsigned c, unsigned de): A to L, B to H as CP/M 2.2 returns them
_bdos::
        pop     hl
        pop     bc
        pop     de
        push    de
        push    bc
        push    hl
        call    5
        ld      l, a
        ld      h, b
        ret
        .area   _GSINIT
gsinit::
        ld      hl, #s__DATA            ; the loader leaves data as the file had it: zero it
        ld      bc, #l__DATA
zero:   ld      a, b
        or      a, c
        jr      Z, zeroed
        ld      (hl), #0
        inc     hl
        dec     bc
        jr      zero
zeroed:
        ld      bc, #l__INITIALIZER
        ld      a, b
        or      a, c
        jr      Z, gsinit_next
        ld      de, #s__INITIALIZED
        ld      hl, #s__INITIALIZER
        ldir
gsinit_next:
        .area   _GSFINAL
        ret
        .area   _HEAP
__heap_start::
