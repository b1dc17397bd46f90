; hardware.asm - the NewBrain's ports, COP commands and register bits used by this firmware.
; Nothing here takes room in a ROM: these are EQUs only.

; Ports
PCLKAK  EQU 4           ; write: acknowledge the 50 Hz clock interrupt
PCOP    EQU 6           ; COP: write a command (or display data), read key data
PENREG  EQU 7           ; write: the enable register
PVIDAD  EQU 9           ; write: video address register, the video block's address / 128
PTVMOD  EQU 12          ; write: TV mode register
PSTAT   EQU 20          ; read: interrupt status, a 0 bit names the source that asks
PSLOT   EQU 2           ; write (expansion module): page into slot; OUT (C) with B = slot x 32
                        ; (+ 16 for the alternate set)
PPAGE   EQU 255         ; write (expansion module): bit 0 paging on, bit 2 the alternate set;
                        ; with A9 set (B = 02h) also the disk controller's command (diskio.asm)

; Expansion module paging
SLOTPT  EQU PSLOT       ; BC for OUT (C) to the page register: + slot x SLOTB (+ ALTB)
SLOTB   EQU 2000H
ALTB    EQU 1000H
PGON    EQU 01H         ; port 255: paging on, main set
PGALT   EQU 04H         ; port 255: the alternate set
EXPAGE  EQU 123         ; the module's page, in slot 4 at the start
EXCPM   EQU 119         ; the disk boot page with the module

; Status register bits (active low)
SCLOCK  EQU 5           ; the clock asks
SCOP    EQU 7           ; the COP asks (reading the status takes its request back)

; COP commands written to port 6
CASSCOM EQU 80H         ; hand over your data: two reads of port 6 follow
DISPCOM EQU 0A0H        ; display data follows: 18 characters, last position first
NULLCOM EQU 0D0H        ; idle; after display data it lights the VF display

; Cassette commands, written to the OS variable COPCTL (the COP reads them there)
CTREAD  EQU 8CH         ; start reading a block
CTWRIT  EQU 88H         ; start writing a block (the COP sends the sync byte itself)
; NULLCOM in COPCTL ends either.
COPRDY  EQU 5           ; COPST bit: the COP has taken a byte / has one ready in COPBF

; Key data from port 6 when no key waits (after CASSCOM)
NOKEY   EQU 01H

; Enable register (port 7) bits
ENTV    EQU 04H         ; bit 2: video on
ENBOOT  EQU 10H         ; bit 4: devices on; the machine counts as started from then on

; TV mode register (port 12) bits
TV80    EQU 40H         ; 80 columns (else 40)
; Bit 1 stays clear: characters 128..255 are shown as 0..127 reversed (the cursor uses that).
