/* The peer of z80bench: the same CP/M runner around Debian's libz80ex, so that
   both cores run ZEXDOC in one benchmark. Prints the same last line. */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <z80ex/z80ex.h>

/* Static storage starts zeroed, and a 16-bit address can't index past its 65536 bytes, so mread
   and mwrite need no bounds check. */
static Z80EX_BYTE ram[0x10000];

static Z80EX_BYTE mread(Z80EX_CONTEXT* cpu, Z80EX_WORD addr, int m1, void* user)
{
    (void)cpu;
    (void)m1;
    (void)user;
    return ram[addr];
}
static void mwrite(Z80EX_CONTEXT* cpu, Z80EX_WORD addr, Z80EX_BYTE value, void* user)
{
    (void)cpu;
    (void)user;
    ram[addr] = value;
}
static Z80EX_BYTE pread(Z80EX_CONTEXT* cpu, Z80EX_WORD port, void* user)
{
    (void)cpu;
    (void)port;
    (void)user;
    return 0xFF;
}
static void pwrite(Z80EX_CONTEXT* cpu, Z80EX_WORD port, Z80EX_BYTE value, void* user)
{
    (void)cpu;
    (void)port;
    (void)value;
    (void)user;
}
static Z80EX_BYTE intread(Z80EX_CONTEXT* cpu, void* user)
{
    (void)cpu;
    (void)user;
    return 0xFF;
}

int main(int argc, char** argv)
{
    if (argc != 3 || strcmp(argv[1], "--cpm") != 0) {
        fprintf(stderr, "usage: z80ex-cpm --cpm FILE.COM\n");
        return 2;
    }
    FILE* f = fopen(argv[2], "rb");
    if (!f) {
        fprintf(stderr, "z80ex-cpm: cannot load %s\n", argv[2]);
        return 2;
    }
    /* The limit of 64768 bytes ends the load just below FE00h, so a program can't overlay the
       return instruction placed there. */
    size_t n = fread(ram + 0x100, 1, 0xFE00 - 0x100, f);
    fclose(f);
    if (n == 0)
        return 2;
    /* The same memory as z80bench: 0005h jumps to a BDOS at FE00h. */
    ram[0x0000] = 0x76;
    ram[0x0005] = 0xC3;
    ram[0x0006] = 0x00;
    ram[0x0007] = 0xFE;
    /* A RET: the loop below serves the call while PC stands here, then this opcode takes the
       program back to its caller. */
    ram[0xFE00] = 0xC9;

    Z80EX_CONTEXT* cpu = z80ex_create(mread, NULL, mwrite, NULL, pread, NULL, pwrite, NULL, intread, NULL);
    z80ex_set_reg(cpu, regPC, 0x0100);
    /* The stack grows down from here, so the first push writes FDFFh and FDFEh and leaves the RET
       at FE00h intact. */
    z80ex_set_reg(cpu, regSP, 0xFE00);

    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    long long cycles = 0;
    for (;;) {
        Z80EX_WORD pc = z80ex_get_reg(cpu, regPC);
        if (pc == 0x0000)
            break;
        /* z80ex_step also returns after a lone prefix byte, and the last op type is nonzero then;
           the test admits complete instructions, so a call is served once. */
        if (pc == 0xFE00 && !z80ex_last_op_type(cpu)) {
            Z80EX_WORD bc = z80ex_get_reg(cpu, regBC), de = z80ex_get_reg(cpu, regDE);
            if ((bc & 0xFF) == 2)
                putchar(de & 0xFF);
            if ((bc & 0xFF) == 9)
                for (Z80EX_WORD a = de; ram[a] != '$'; ++a)
                    putchar(ram[a]);
        }
        cycles += z80ex_step(cpu);
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    /* The nanosecond difference may be negative and the sum still holds: from 1.9 s to 3.1 s gives
       2 - 0.8 = 1.2. */
    double seconds = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    printf("\ncycles=%lld seconds=%.3f mhz=%.1f\n", cycles, seconds, cycles / seconds / 1e6);
    z80ex_destroy(cpu);
    return 0;
}
