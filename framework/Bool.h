// BOOL, TRUE and FALSE as Win32 spells them, for platform-neutral code whose
// values meet Win32 code; the same typedef, so both may be seen together.
#pragma once

typedef int BOOL;
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
