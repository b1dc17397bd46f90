; boot.asm - from reset to the monitor. Starts at E160h.
;
; The start sequence writes 18h, the Z80's JR opcode, at E160h (and E2E0h): this routine
; begins with a JR there, over the banner text, so the written byte changes nothing.

BOOT:   JR BOOT1
BANNER: DEFM 'NEWBRAIN MONITOR'
        DB 0

BOOT1:  LD HL,0004H             ; clear the variables and the video RAM; 0000h-0003h keep
        LD DE,0005H             ; the reset jump, and the free RAM is left as it is
        LD BC,RAMFREE-5
        LD (HL),0
        LDIR
        LD HL,KVARS             ; and the kernel variables at the top
        LD DE,KVARS+1
        LD BC,0FFH
        LD (HL),0
        LDIR
        LD SP,STACK
        LD A,0C3H               ; the IM 1 vector: JP INTRPT
        LD (INTVEC),A
        LD HL,INTRPT
        LD (INTVEC+1),HL
        IM 1
        LD A,NULLCOM            ; the COP's cassette side starts idle
        LD (COPCTL),A
        LD HL,VDESC             ; the screen shown is described at VDESC
        LD (TVRAM),HL
        LD HL,VRAM
        LD (VBASE),HL
        LD (VIDEOBASE),HL
        LD HL,VRAM+VRAMSZ
        LD (VIDEOTOP),HL
        LD (VEND),HL
        XOR A
        CALL SETMOD             ; 40 columns, clear screen, stream table
        CALL FRAME
        LD A,ENTV+ENBOOT        ; video on, devices on: the machine has started
        LD (ENREG1),A
        OUT (PENREG),A
        LD HL,BANNER
        CALL VFSHOW             ; also enables interrupts
; A disk boot ROM in slot 4 (the disk configuration) starts the disk system instead of the
; monitor. It is known by its header: one program named CP/M (cpmboot.asm). With the expansion
; module the same page is page 119, placed into slot 4 here for a look; without the module the
; paging writes change nothing, and without the page slot 4 gets the module's page back.
        CALL CPSEEN
        JP Z,CPBOOT
        LD A,EXCPM
        CALL SLOT4
        CALL CPSEEN
        JP Z,CPBOOT
        LD A,EXPAGE
        CALL SLOT4
        JP MONITR               ; monitor.asm

; CPSEEN: Z when slot 4 holds the disk boot page.
CPSEEN: LD HL,CPHEAD
        LD DE,CPSIG
        LD B,CPSIGL
CPS1:   LD A,(DE)
        CP (HL)
        RET NZ
        INC HL
        INC DE
        DJNZ CPS1
        RET

; SLOT4: page A into slot 4 of the main set. Paging is on only for the change, so that the
; screen keeps being read through the slots as they are.
SLOT4:  LD BC,SLOTPT+4*SLOTB
        LD E,A
        LD A,PGON
        OUT (PPAGE),A
        OUT (C),E
        XOR A
        OUT (PPAGE),A
        RET

; The header of the disk boot page (cpmboot.asm).
CPSIG:  DB 5
        DW CPNAME
        DB 4,80H
        DEFM 'CP/'
        DB 'M'+80H
CPSIGL  EQU 9
