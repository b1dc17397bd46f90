; bdosx.asm - a CP/M program for the disk system's tests, assembled by pasmo: the BDOS calls
; that set attributes and protect a drive. Shows
;   F45 0000            what function 45 (CP/M 3's, not CP/M 2.2's) gives
;   ATTR R/O SYS        after function 30 gave ATTR.TXT the read-only and system attributes,
;                       as function 17 finds its entry (or ATTR NONE)
;   R/O DRIVES 0001     after function 28 made drive A read-only, function 29's answer
; and then deletes ATTR.TXT, which the BDOS refuses with its R/O error.
BDOS    equ 0005h
BUFF    equ 0080h

        org 0100h
        ld de,mf45
        call print
        ld c,45
        call BDOS
        call phex4
        call crlf
        ld hl,attr+9            ; t1' and t2'
        set 7,(hl)
        inc hl
        set 7,(hl)
        ld de,attr
        ld c,30
        call BDOS
        ld de,mattr
        call print
        ld hl,attr+9
        res 7,(hl)
        inc hl
        res 7,(hl)
        ld de,attr
        ld c,17
        call BDOS
        cp 0ffh
        jr z,none
        rrca                    ; the entry: BUFF + 32 x A
        rrca
        rrca
        ld l,a
        ld h,0
        ld de,BUFF+9
        add hl,de
        ld a,(hl)
        inc hl
        ld b,(hl)
        rla                     ; t1' in C
        rl b                    ; t2' in C, t1' in bit 0
        push bc
        ld de,mro
        call c,print            ; the BDOS gives its results in HL and B
        pop bc
        push bc
        ld de,msys
        bit 0,b
        call nz,print
        pop bc
        rl b
        ld a,b
        and 3
        jr nz,attr3
none:   ld de,mnone
        call print
attr3:  call crlf
        ld c,28
        call BDOS
        ld de,mdrv
        call print
        ld c,29
        call BDOS
        call phex4
        call crlf
        ld de,attr
        ld c,19
        jp BDOS

print:  ld c,9
        jp BDOS
crlf:   ld de,mcrlf
        jr print
        include "conout.asm"

attr:   db 0,'ATTR    TXT'
        ds 24
mf45:   db 'F45 $'
mattr:  db 'ATTR$'
mro:    db ' R/O$'
msys:   db ' SYS$'
mnone:  db ' NONE$'
mdrv:   db 'R/O DRIVES $'
mcrlf:  db 13,10,'$'
