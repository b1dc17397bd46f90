; copy.asm - a CP/M program for the disk system's tests, assembled by pasmo: copies BIG.DAT to
; OUT.DAT a record at a time (sequential read and write), writes record 5 of the copy again at
; random (all 0AAh), closes it, reads record 5 back at random and asks the copy's size. Shows
; COPIED when all of that worked, FAILED otherwise.
BDOS    equ 0005h
BUFF    equ 0080h

        org 0100h
        ld de,src
        ld c,15                 ; open BIG.DAT
        call BDOS
        inc a
        jp z,fail
        ld de,src
        ld c,35                 ; its size, for the check at the end
        call BDOS
        ld de,dst
        ld c,19                 ; delete an old OUT.DAT
        call BDOS
        ld de,dst
        ld c,22                 ; make OUT.DAT
        call BDOS
        inc a
        jp z,fail
copy:   ld de,src
        ld c,20                 ; read the next record
        call BDOS
        or a
        jr nz,copied
        ld de,dst
        ld c,21                 ; write it
        call BDOS
        or a
        jp nz,fail
        jr copy
copied: ld hl,BUFF
        ld b,128
mark:   ld (hl),0AAh
        inc hl
        djnz mark
        ld hl,5
        ld (dst+33),hl
        xor a
        ld (dst+35),a
        ld de,dst
        ld c,34                 ; write record 5 at random
        call BDOS
        or a
        jp nz,fail
        ld de,dst
        ld c,16                 ; close
        call BDOS
        inc a
        jp z,fail
        ld (BUFF),a             ; not 0AAh
        ld de,dst
        ld c,33                 ; read record 5 at random
        call BDOS
        or a
        jp nz,fail
        ld a,(BUFF)
        cp 0AAh
        jp nz,fail
        ld de,dst
        ld c,35                 ; the size: as many records as BIG.DAT has
        call BDOS
        ld hl,(dst+33)
        ld de,(src+33)
        or a
        sbc hl,de
        jp nz,fail
        ld de,done
        jr show
fail:   ld de,failed
show:   ld c,9
        jp BDOS                 ; its RET goes back to the command line

done:   db 'COPIED$'
failed: db 'FAILED$'
src:    db 0,'BIG     DAT',0,0,0,0
        ds 16
        db 0,0,0,0
dst:    db 0,'OUT     DAT',0,0,0,0
        ds 16
        db 0,0,0,0
