; newbrain.asm - the open firmware of the NewBrain: the whole of it, assembled at once.
;
; One assembly makes the three system ROMs and the disk configuration's boot page, cut apart
; after it:
;   8000h-9BFFh  "31#5#83.CPM"                       the disk boot and the 32 KB disk system
;                                                    (slot 4 with the controller; page 119 with
;                                                    the expansion module)
;   A000h-BFFFh  "Aben191.rom" (also "ZRT20AB.rom")  graphics
;   C000h-DFFFh  "cd.rom"                            the monitor
;   E000h-FFFFh  "ef1x.rom"                          the kernel: reset, interrupts, devices
; The places that must not overflow into the next are marked by the labels made GLOBAL
; below; the build checks them. The start sequence writes 18h (JR) at E160h and E2E0h; the
; code found there begins with a JR (boot.asm, keyboard.asm).
; Labels are significant to six characters.

        GLOBAL CPCEND
        GLOBAL CPEND
        GLOBAL ABEND
        GLOBAL CDEND
        GLOBAL E1END
        GLOBAL E2END
        GLOBAL EFEND

        INCLUDE hardware.asm
        INCLUDE osvars.asm

        INCLUDE sysdefs.asm

        ORG 8000H
        INCLUDE cpmboot.asm
        INCLUDE cpm32.asm
CPEND:                          ; at most 9C00h: the page's RAM begins there

        ORG 0A000H
        INCLUDE graphics.asm
ABEND:                          ; at most C000h

        ORG 0C000H
        INCLUDE monitor.asm
        INCLUDE editor.asm
        INCLUDE commands.asm
        INCLUDE tapecmds.asm
        INCLUDE channels.asm
CDEND:                          ; at most E000h

        ORG 0E000H
        INCLUDE vectors.asm
        INCLUDE interrupts.asm
E1END:                          ; at most E160h

        ORG 0E160H
        INCLUDE boot.asm
E2END:                          ; at most E2E0h

        ORG 0E2E0H
        INCLUDE keyboard.asm
        INCLUDE vfdisp.asm
        INCLUDE screen.asm
        INCLUDE terminal.asm
        INCLUDE cassette.asm
EFEND:                          ; at most 10000h
