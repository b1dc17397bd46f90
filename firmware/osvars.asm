; osvars.asm - the RAM map and every OS variable, at fixed addresses. EQUs only.
;
; 0000h-00FFh   page zero: the reset jump, the IM 1 vector and the variables whose addresses the
;               machine (COP, screen, keyboard) knows
; 0200h-02FFh   monitor variables: the input line, cassette names and counters
; 0400h-1FFFh   video RAM: text rows, then the picture (the disk system moves it, cpmboot.asm)
; 2000h-7DFFh   free for programs and data
; 7E00h-7EFFh   the monitor's stack (grows down from 7F00h)
; 7F00h-7FFFh   kernel variables: clock, key buffer, screen descriptor, picture block, streams.
;               They sit at the top of the RAM so that a program may own all of it from 0100h
;               on, as the disk system's programs do.

; ---- page zero: addresses fixed by the machine
TV0     EQU 13          ; not used, kept 0
PLLEN   EQU 27          ; not used, kept 0
PZLEN   EQU 29          ; not used, kept 0
ENREG1  EQU 24H         ; copy of the last value written to the enable register
KBFLAG  EQU 43          ; keyboard flags; bit 0 is caps lock, kept by the COP
INTVEC  EQU 38H         ; IM 1 vector: JP INTRPT, 3 bytes
COPCTL  EQU 59          ; command for the COP's cassette side
COPST   EQU 60          ; COP status; bit 5: ready (see COPRDY)
COPBF   EQU 61          ; data byte exchanged with the COP
STRBEG  EQU 86          ; (2) start of the stream table
TVRAM   EQU 92          ; (2) address of the video descriptor of the screen shown
STREND  EQU 100         ; (2) end of the stream table (first byte after the last entry)
VIDEOTOP EQU 159        ; (2) end of the video RAM
VIDEOBASE EQU 161       ; (2) start of the video RAM
AVIDEOTOP EQU 163       ; (2) end of the part of the video RAM in use
TV4     EQU 186         ; not used, kept 0

; ---- kernel variables
TICKS   EQU 7F00H       ; (4) 50 Hz clock ticks since the start, lowest byte first
BLINK   EQU 7F04H       ; ticks until the cursor changes
CURON   EQU 7F05H       ; 1 while the cursor blinks (a key is awaited)
CURVIS  EQU 7F06H       ; 1 while the cursor cell is shown reversed
CURPTR  EQU 7F07H       ; (2) address of the cursor cell
KHEAD   EQU 7F09H       ; key buffer: index where the interrupt puts the next key
KTAIL   EQU 7F0AH       ; key buffer: index of the next key to take
TSUM    EQU 7F0BH       ; (2) checksum of the cassette block being moved
TFLAG   EQU 7F0DH       ; flag byte of the cassette block being written
TLEN    EQU 7F0EH       ; (2) length of the cassette block being read
VFBUF   EQU 7F10H       ; (18) the VF display's characters, padded
KBUF    EQU 7F30H       ; (16) key buffer, a ring
KBMASK  EQU 0FH         ; its size - 1

; Video descriptor: TVRAM points here. Bytes 1, 7, 8, 12 and 13 are the ones a debugger's
; OS window shows as TVMode, Flags, EXFlags, inpB and inpC.
VDESC   EQU 7F40H
VMODE   EQU VDESC+1     ; 0: 40 columns, 1: 80 columns
VBASE   EQU VDESC+2     ; (2) video block address, a multiple of 128
CURCOL  EQU VDESC+4     ; cursor column
CURROW  EQU VDESC+5     ; cursor row
WIDTH   EQU VDESC+6     ; characters per row: 40 or 80
VFLAGS  EQU VDESC+7     ; bit 0: a picture is shown below the text
VXFLAG  EQU VDESC+8     ; not used, kept 0
ROWS    EQU VDESC+9     ; text rows: 24, or 8 above a picture
STRIDE  EQU VDESC+10    ; bytes from one row to the next: 64 or 128
TVREG   EQU VDESC+11    ; value for the TV mode register
INPROW  EQU VDESC+12    ; row of the line being typed
INPCOL  EQU VDESC+13    ; column where it starts (after the prompt)
TXTOFF  EQU VDESC+14    ; offset of a row's first character in its row: 2 or 4

; The picture's stream block (what the screen reads of a graphics stream)
GDESC   EQU 7F50H       ; 48 bytes
PICADR  EQU GDESC       ; (2) address of the picture's first byte
GWIDTH  EQU GDESC+25    ; bytes per picture line
GLINES  EQU GDESC+28    ; picture lines
GPORT   EQU GDESC+46    ; port of the text stream the picture belongs to

; Stream table: 6 bytes per stream: stream number, driver, port, 0, data block address
STRTAB  EQU 7F80H       ; the text stream, then the picture's stream when one is shown
STRLEN  EQU 6
DRVTV   EQU 0           ; driver number of the text screen
DRVGR   EQU 11          ; driver number of a graphics stream

; Line drawing (graphics)
LNX     EQU 7F90H       ; current point
LNY     EQU 7F91H
LNX1    EQU 7F92H       ; end point
LNY1    EQU 7F93H
LNDX    EQU 7F94H       ; |x1 - x0|
LNDY    EQU 7F95H       ; |y1 - y0|
LNSX    EQU 7F96H       ; x step: 1 or -1
LNSY    EQU 7F97H       ; y step: 1 or -1
LNERR   EQU 7F98H       ; (2) the line's error term
DEMOK   EQU 7F9AH       ; the demo picture's line counter
VEND    EQU 7F9BH       ; (2) end of the video block: CLS clears VBASE up to here

; The console terminal (terminal.asm)
TSTATE  EQU 7FE0H       ; 0: plain text; 1: after ESC; 2: in ESC [; 3, 4: cursor address row, column;
                        ; 5: the character after ESC ( or ESC ) or ESC # (dropped)
TWRAP   EQU 7FE1H       ; 1: the last column was written; the next character starts a new row
TATTR   EQU 7FE2H       ; 80h while characters are shown reversed, else 0
TNOCUR  EQU 7FE3H       ; 1: no cursor while a key is awaited
TROW    EQU 7FE4H       ; the row of a cursor address
TPRIV   EQU 7FE5H       ; 1: the ESC [ sequence began with "?"
TPCNT   EQU 7FE6H       ; index of the ESC [ parameter being read
TPARM   EQU 7FE7H       ; (TPMAX) the ESC [ parameters, 0 when not given
TPMAX   EQU 4
TCADR   EQU 7FEBH       ; (2) the cell the next character of a row goes to
TCLEFT  EQU 7FEDH       ; characters that may still go there the quick way; 0 when none (any
                        ; routine that moves the cursor sets it)
TSROW   EQU 7FEFH       ; the cursor saved by ESC 7 or ESC [ s: row, column, reversed or not
TSCOL   EQU 7FF0H
TSATT   EQU 7FF1H

; ---- monitor variables
LINBUF  EQU 0200H       ; the input line, zero-terminated
LINMAX  EQU 79          ; its longest length
LLEN    EQU 0251H       ; its length
LPOS    EQU 0252H       ; the cursor's place in it
PSTORE  EQU 0254H       ; POKE: 0 while checking the bytes, 1 while storing them
NAMMAX  EQU 16          ; longest program name
TNAME   EQU 0260H       ; (17) name given to SAVE or LOAD, zero-terminated
FNAME   EQU 0272H       ; (17) name read from the cassette, zero-terminated
TADDR   EQU 0284H       ; (2) address of the data to save, or where loaded data go
TCOUNT  EQU 0286H       ; (2) bytes to save, or bytes loaded
TMOVE   EQU 0288H       ; (2) LOAD: added to the address the file gives
TFIRST  EQU 028AH       ; LOAD: 1 until the first data block is read
TSTART  EQU 028BH       ; (2) LOAD: where the first loaded byte went
SNAME   EQU 028DH       ; (17) LOAD: the first name seen while looking for a file; 0: none yet

; ---- video RAM and stack
VRAM    EQU 0400H       ; the video block
VRAMSZ  EQU 1C00H       ; its size, up to 2000h
RAMFREE EQU 2000H       ; first free byte for programs
STACK   EQU 7F00H       ; the stack grows down from here
KVARS   EQU 7F00H       ; the kernel variables, to the end of the RAM
