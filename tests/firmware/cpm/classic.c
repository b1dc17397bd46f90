/* classic.c - a CP/M program in C for the system's tests, compiled by SDCC with crt0.s: it
   behaves as classic CP/M software does. It shows its command tail and FCBs, reads three
   lines (function 10), a key (function 6) and a key after the status (11, 6, 1), works FCB
   files sequentially and at random (33-36, 35 the size; RENAMED.DAT stays), fills all memory
   up to 256 bytes under the BDOS and writes it to MEMORY.DAT from there, reads it back and
   compares, then draws on the screen with ANSI codes and reads a last line. */
#include <string.h>

unsigned bdos(unsigned c, unsigned de) __sdcccall(0);
extern unsigned char _heap_start;

static void putch(char c)
{
    bdos(2, (unsigned char)c);
}
static void puts_(const char* s)
{
    while (*s)
        putch(*s++);
}
static void nl(void)
{
    puts_("\r\n");
}
static void hex4(unsigned v)
{
    static const char d[] = "0123456789ABCDEF";
    putch(d[v >> 12]);
    putch(d[(v >> 8) & 15]);
    putch(d[(v >> 4) & 15]);
    putch(d[v & 15]);
}
static void hex2(unsigned char v)
{
    static const char d[] = "0123456789ABCDEF";
    putch(d[v >> 4]);
    putch(d[v & 15]);
}
static int failures;
static void check(const char* what, int ok)
{
    if (!ok) {
        puts_("FAIL ");
        puts_(what);
        nl();
        ++failures;
    }
}

struct fcb {
    unsigned char dr, name[11], ex, s1, s2, rc, d[16], cr;
    unsigned r;
    unsigned char r2;
};

static void setname(struct fcb* f, const char* n)
{
    memset(f, 0, sizeof *f);
    memcpy(f->name, n, 11);
}

static unsigned char rec[128];
static void setdma(void* p)
{
    bdos(26, (unsigned)p);
}

static void files(void)
{
    struct fcb f, g[2];
    unsigned i, j;
    setdma(rec);
    setname(&f, "CTEST   DAT");
    bdos(19, (unsigned)&f);
    setname(&f, "RENAMED DAT");
    bdos(19, (unsigned)&f);
    setname(&f, "CTEST   DAT");
    check("make", (bdos(22, (unsigned)&f) & 0xFF) != 0xFF);
    for (i = 0; i < 200; ++i) { /* two extents and more */
        for (j = 0; j < 128; ++j)
            rec[j] = (unsigned char)(i + j);
        check("write", (bdos(21, (unsigned)&f) & 0xFF) == 0);
    }
    check("close", (bdos(16, (unsigned)&f) & 0xFF) != 0xFF);
    setname(&f, "CTEST   DAT");
    check("open", (bdos(15, (unsigned)&f) & 0xFF) != 0xFF);
    for (i = 0; i < 200; ++i) {
        unsigned char ok = (bdos(20, (unsigned)&f) & 0xFF) == 0;
        for (j = 0; j < 128; ++j)
            ok = ok && rec[j] == (unsigned char)(i + j);
        if (!ok) {
            check("read", 0);
            break;
        }
    }
    check("eof", (bdos(20, (unsigned)&f) & 0xFF) == 1);
    /* random: write record 300 (a hole before it), size, read back 150 and 300 */
    f.r = 300;
    f.r2 = 0;
    memset(rec, 0x5A, 128);
    check("wrand", (bdos(34, (unsigned)&f) & 0xFF) == 0);
    f.r = 150;
    check("rrand", (bdos(33, (unsigned)&f) & 0xFF) == 0 && rec[0] == 150 && rec[127] == (unsigned char)(150 + 127));
    /* set random record from the sequential position the random read left */
    bdos(20, (unsigned)&f); /* reads record 150 again: random read does not advance */
    bdos(36, (unsigned)&f);
    check("setrand", f.r == 151);
    f.r = 300;
    check("rrand300", (bdos(33, (unsigned)&f) & 0xFF) == 0 && rec[0] == 0x5A);
    f.r = 250;
    check("hole", (bdos(33, (unsigned)&f) & 0xFF) == 1); /* unwritten data */
    check("close2", (bdos(16, (unsigned)&f) & 0xFF) != 0xFF);
    setname(&f, "CTEST   DAT");
    bdos(35, (unsigned)&f);
    check("size", f.r == 301 && f.r2 == 0);
    /* rename, then the old name is gone */
    setname(&g[0], "CTEST   DAT");
    memcpy(g[0].d, "\0RENAMED DAT", 12);
    check("rename", (bdos(23, (unsigned)&g[0]) & 0xFF) != 0xFF);
    setname(&f, "CTEST   DAT");
    check("gone", (bdos(15, (unsigned)&f) & 0xFF) == 0xFF);
    setname(&f, "RENAMED DAT");
    check("search", (bdos(17, (unsigned)&f) & 0xFF) != 0xFF);
    /* a scratch file made and deleted */
    setname(&f, "SCRATCH $$$");
    bdos(22, (unsigned)&f);
    bdos(21, (unsigned)&f);
    bdos(16, (unsigned)&f);
    check("delete", (bdos(19, (unsigned)&f) & 0xFF) != 0xFF);
    check("deleted", (bdos(15, (unsigned)&f) & 0xFF) == 0xFF);
    puts_("FILES DONE");
    nl();
}

/* All memory from the end of the program to 256 bytes under the BDOS: filled, written to a
   file straight from there (DMA at every address), read back and compared. */
static void memory(void)
{
    unsigned top = *(unsigned*)6 - 256;
    unsigned char *p, *start = &_heap_start;
    unsigned len = top - (unsigned)start, n, recs;
    struct fcb f;
    for (p = start; p != (unsigned char*)top; ++p)
        *p = (unsigned char)((unsigned)p ^ ((unsigned)p >> 8));
    recs = len / 128;
    setname(&f, "MEMORY  DAT");
    bdos(19, (unsigned)&f);
    bdos(22, (unsigned)&f);
    for (n = 0; n < recs; ++n) {
        setdma(start + n * 128);
        if (bdos(21, (unsigned)&f) & 0xFF)
            break;
    }
    check("memwrite", n == recs);
    bdos(16, (unsigned)&f);
    memset(start, 0, len);
    setname(&f, "MEMORY  DAT");
    bdos(15, (unsigned)&f);
    for (n = 0; n < recs; ++n) {
        setdma(start + n * 128);
        if (bdos(20, (unsigned)&f) & 0xFF)
            break;
    }
    check("memread", n == recs);
    setdma(rec);
    for (p = start; p != start + recs * 128; ++p)
        if (*p != (unsigned char)((unsigned)p ^ ((unsigned)p >> 8))) {
            check("memcmp", 0);
            hex4((unsigned)p);
            nl();
            break;
        }
    puts_("MEM FROM ");
    hex4((unsigned)start);
    puts_(" TO ");
    hex4(top);
    nl();
}

static unsigned char line[42];
static void readline(void)
{
    unsigned char i;
    line[0] = 40;
    puts_("LINE? ");
    bdos(10, (unsigned)line);
    nl();
    puts_("GOT [");
    for (i = 0; i < line[1]; ++i)
        putch(line[2 + i]);
    puts_("] ");
    hex2(line[1]);
    nl();
}

void main(void)
{
    unsigned char n = *(unsigned char*)0x80, i, c;
    puts_("TAIL [");
    for (i = 0; i < n; ++i)
        putch(((char*)0x81)[i]);
    puts_("] FCB1 ");
    for (i = 1; i < 12; ++i)
        putch(((char*)0x5C)[i]);
    puts_(" FCB2 ");
    for (i = 1; i < 12; ++i)
        putch(((char*)0x6C)[i]);
    nl();
    readline(); /* editing: ^H, DEL */
    readline(); /* ^U */
    readline(); /* ^X */
    puts_("KEY? ");
    while (!(c = (unsigned char)bdos(6, 0xFF)))
        ;
    puts_("K=");
    hex2(c);
    nl();
    puts_("STATUS? ");
    while (!(bdos(11, 0) & 0xFF))
        ;
    c = (unsigned char)bdos(6, 0xFE);
    puts_("S=");
    hex2(c);
    c = (unsigned char)bdos(1, 0);
    puts_(" C=");
    hex2(c);
    nl();
    files();
    memory();
    /* the screen below, drawn as programs for VT100s do */
    puts_("\x1b[17;1H\x1b[J\x1b[18;30H\x1b[7mMIDDLE\x1b[0m\x1b[?25l\x1b[20;1H");
    puts_(failures ? "SOME FAILED" : "ALL PASSED");
    puts_("\x1b[?25h\r\n");
    readline(); /* ^C at its start: warm start */
    puts_("NOT REACHED");
    nl();
}
