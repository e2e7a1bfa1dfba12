// Lets the calling thread's waiting messages run, then the application's
// idle work. Used by the worker between its steps and by the dialog while a
// download reports progress.
#pragma once

#include <windows.h>

// FALSE when the quit message came; it is posted again so the modal loop
// still sees it. Needs the application object.
BOOL PumpMessages();
