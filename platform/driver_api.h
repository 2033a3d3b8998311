/* The one boundary between the system and a loaded graphics driver module (.VDI).
   A module exports VdiBind: it receives the system's host table and returns its
   table of operations. The video operations keep the driver's function numbers
   (in comments) and their order; the host operations after them make the module
   the system's keyboard, mouse, clock and speaker as well. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VDI_BIND_SYMBOL "VdiBind"

/* What the system offers the module. */
typedef struct VdiHost {
  void (*HideMouse)(void); /* image slot 38h on the PC */
  void (*ShowMouse)(void); /* image slot 3Ch on the PC */
  /* Input sink: one key into the BIOS type-ahead buffer. Returns 0 when the
     buffer was full and the key was dropped. */
  int (*PutKey)(uint8_t character, uint8_t scan);
  /* Number of keys waiting in the type-ahead buffer. */
  int (*KeysWaiting)(void);
} VdiHost;

/* Results of Poll. */
enum { VdiPollOk = 0, VdiPollBreak = 1 };

/* BIOS shift-state bits (keyboard function 02h). */
enum {
  VdiShiftRight = 0x01,
  VdiShiftLeft = 0x02,
  VdiCtrl = 0x04,
  VdiAlt = 0x08
};

typedef struct VdiOps {
  /* Video operations; coordinates are relative to the current viewport
     unless noted, rectangles have inclusive corners. */
  /* 2; returns 0 when the screen started, else non-zero after writing the
     reason to standard error */
  int (*DrvInit)(void);
  void (*DrvClose)(void);                                        /* 4 */
  int16_t (*GetMaxX)(void);                                      /* 8 */
  int16_t (*GetMaxY)(void);                                      /* 10 */
  uint8_t (*GetMaxColour)(void);                                 /* 12 */
  uint8_t (*GetCharWidth)(void);                                 /* 14 */
  uint8_t (*GetCharHeight)(void);                                /* 16 */
  int16_t (*GetViewMaxX)(void);                                  /* 18 */
  int16_t (*GetViewMaxY)(void);                                  /* 20 */
  int32_t (*ImageSize)(int16_t x1, int16_t y1, int16_t x2, int16_t y2); /* 22 */
  void (*SetViewport)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  /* 24, screen coordinates */
  void (*GetViewport)(int16_t* corners);                         /* 26, four values */
  void (*SetLinePattern)(uint16_t pattern);                      /* 32 */
  uint16_t (*GetLinePattern)(void);                              /* 34 */
  void (*SetWriteMode)(uint8_t mode);                            /* 40 */
  uint8_t (*GetWriteMode)(void);                                 /* 42 */
  uint16_t (*GetDriverFlags)(void);                              /* 44 */
  void (*CursorStart)(int16_t x, int16_t y);                     /* 54, screen coordinates */
  void (*CursorStop)(int16_t x, int16_t y);                      /* 56, screen coordinates */
  void (*EraseCursor)(int16_t x, int16_t y);                     /* 60, screen coordinates */
  void (*DrawCursor)(int16_t x, int16_t y);                      /* 62, screen coordinates */
  /* text: length-prefixed code page 437 string */
  void (*OutText)(int16_t x, int16_t y, const uint8_t* text, uint8_t colour, uint8_t mark); /* 64 */
  void (*FillBar)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour); /* 66 */
  void (*GetImage)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer);  /* 68 */
  void (*PutImage)(int16_t x, int16_t y, const void* buffer, uint8_t mode);         /* 70 */
  void (*SetScreenBackground)(uint8_t colour);                   /* 72 */
  void (*Line)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);    /* 74 */
  void (*InvertBar)(int16_t x1, int16_t y1, int16_t x2, int16_t y2);               /* 78 */
  void (*DrawBitmap)(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t colour1,
                     uint8_t colour2, const uint8_t* bitmap);    /* 80 */
  void (*PutPixel)(int16_t x, int16_t y, uint8_t colour);        /* 84 */
  void (*CopyArea)(int16_t sx, int16_t sy, int16_t tx, int16_t ty, int16_t width,
                   int16_t height);                              /* 86 */
  void (*SetCursorShape)(const uint8_t* shape);                  /* 94, 260 bytes or NULL */

  /* Host operations. */
  /* Moves new input into the type-ahead buffer through VdiHost.PutKey. The
     window driver waits up to 10 ms for input when there is none. */
  int (*Poll)(void);
  uint32_t (*TickCount)(void);      /* timer ticks (1/18.2 s) since DrvInit, counting up */
  uint8_t (*ShiftState)(void);      /* BIOS shift-state bits */
  int (*MouseReset)(void);          /* non-zero when a mouse is present */
  /* Raw motion counters in mickeys (one mickey is one pixel) and the button
     state (bit 0 left, 1 right, 2 middle). */
  void (*MouseRead)(uint16_t* rawX, uint16_t* rawY, uint16_t* buttons);
  void (*MouseWarp)(int16_t x, int16_t y); /* the program placed the cursor here */
  void (*Sound)(uint16_t hertz);
  void (*NoSound)(void);
} VdiOps;

typedef const VdiOps* (*VdiBindFunction)(const VdiHost* host);

#ifdef __cplusplus
}
#endif
