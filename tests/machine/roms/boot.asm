; The OS enabling its devices: enable register writes on port 7, with the disk
; controller's RAM window written in between.
        org 0
        di
        ld a, 04h               ; bit 4 clear: not booted yet
        out (7), a
        ld a, 10h               ; bit 4: the OS has booted
        out (7), a
        ld a, 77h
        ld (9C00h), a           ; inside the window: written
        ld (9BFFh), a           ; below it: ROM, ignored
        ld a, 10h
        out (7), a              ; the window is cleared only once
        halt
