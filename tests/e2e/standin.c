/* Stands in for every program of the end-to-end runs (the product, an
   installer, Excel, a program that keeps an installed file busy).
   On start it appends "<own file name> argc=N" to the log file named by
   QU_E2E_LOG, so the runner sees what was started and in which order. Options:
     --hold FILE    open FILE for reading without sharing, until the end
     --ready FILE   create FILE once started (and FILE of --hold is held)
     --until FILE   end only once FILE exists (gives up after two minutes) */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static const DWORD kGiveUpMs = 120000;

static void AppendToLog(int argc)
{
    char log[MAX_PATH], self[MAX_PATH];
    if (!GetEnvironmentVariableA("QU_E2E_LOG", log, sizeof log)) return;
    DWORD length = GetModuleFileNameA(NULL, self, sizeof self);
    if (length == 0 || length >= sizeof self) return;
    const char* name = strrchr(self, '\\');
    name = name ? name + 1 : self;
    FILE* file = fopen(log, "ab");
    if (!file) return;
    fprintf(file, "%s argc=%d\n", name, argc);
    fclose(file);
}

static int CreateEmptyFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
    return 1;
}

static void AwaitFile(const char* path)
{
    DWORD start = GetTickCount();
    while (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < kGiveUpMs) Sleep(20);
}

int main(int argc, char** argv)
{
    const char *hold = NULL, *ready = NULL, *until = NULL;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--hold") == 0) hold = argv[i + 1];
        else if (strcmp(argv[i], "--ready") == 0) ready = argv[i + 1];
        else if (strcmp(argv[i], "--until") == 0) until = argv[i + 1];
        else return 2;
    }
    AppendToLog(argc);

    HANDLE held = INVALID_HANDLE_VALUE;
    if (hold) {
        held = CreateFileA(hold, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (held == INVALID_HANDLE_VALUE) return 3;
    }
    if (ready && !CreateEmptyFile(ready)) return 4;
    if (until) AwaitFile(until);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return 0;
}
