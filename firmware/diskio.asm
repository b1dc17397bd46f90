; diskio.asm - one 512-byte sector between memory and a disk, through the disk controller.
; Assembled into the boot ROM (cpmboot.asm) and into the system tracks' BIOS (bios.asm).
;
; The controller has no registers of its own: its command block lies at the top of a memory
; page, at 9FCDh in the disk configuration (the boot page's last kilobyte is RAM there) and
; at FFCDh, in the RAM page of slot 7, with the expansion module. A write to port 255 with
; address line A9 set (B = 02h in OUT (C),A) and bit 7 set readies the controller (the result
; byte becomes 0FFh); a second write with bit 5 set runs the command in the block. The result
; byte is polled until it leaves 0FFh: 0 done, 80h error. Both writes also turn paging off and
; name the main set for the next paging change (the map stays as it is), so the 64 KB system
; makes its transfers with the main set current.

DBLK32  EQU 9FCDH       ; the command block in the disk configuration
DBLK64  EQU 0FFCDH      ; and with the expansion module
; Its fields, from the block's start (IX)
DBBUF   EQU 0           ; (2) address of the sector's bytes
DBDRV   EQU 6           ; drive: 0 = A, 1 = B
DBSIZE  EQU 8           ; sector size code: 0 for 512 bytes
DBSEC   EQU 11          ; sector 0..9
DBTRK   EQU 12          ; (2) track 0..79
DBSIDE  EQU 14          ; side 0 or 1
DBRES   EQU 15          ; result
DBCMD   EQU 16          ; command
DCREAD  EQU 6           ; read a sector
DCWRIT  EQU 5           ; write a sector
DCPORT  EQU 02FFH       ; B = 02h (A9), C = port 255
DCRDY   EQU 80H         ; get ready
DCRUN   EQU 20H         ; run the command
DCPOLL  EQU 200         ; polls before a controller that never answers counts as an error

; DSKIO: A = DCREAD or DCWRIT for the sector the block at IX names (drive, track, side,
; sector and buffer). Returns A = 0 and Z when done, A <> 0 and NZ on an error. Uses BC.
DSKIO:  LD (IX+DBCMD),A
        LD (IX+DBSIZE),0
        LD BC,DCPORT
        LD A,DCRDY
        OUT (C),A
        LD A,DCRUN
        OUT (C),A
        LD B,DCPOLL
DSKI1:  LD A,(IX+DBRES)
        CP 0FFH
        JR NZ,DSKI2
        DJNZ DSKI1
DSKI2:  OR A
        RET
