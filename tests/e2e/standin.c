/* Stands in for every program of the end-to-end runs (the product, an
   installer, Excel, a program that keeps an installed file busy).
   On start it appends "<own file name> argc=N" to the log file named by
   QU_E2E_LOG, so the runner sees what was started and in which order. Options:
     --hold FILE    open FILE for reading without sharing, until the end
     --ready FILE   create FILE once started (and FILE of --hold is held)
     --until FILE   end only once FILE exists (gives up after two minutes)
   With QU_E2E_LINGER set to "PREFIX|MS|FILE", a stand-in whose file name
   begins with PREFIX (an installer run without arguments, say) creates FILE
   once started and takes MS milliseconds before it ends. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const DWORD kGiveUpMs = 120000;

/* The program's own file name, without its folder; NULL when unknown. */
static const char* OwnFileName(char self[MAX_PATH])
{
    DWORD length = GetModuleFileNameA(NULL, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return NULL;
    const char* name = strrchr(self, '\\');
    return name ? name + 1 : self;
}

static void AppendToLog(int argc)
{
    char log[MAX_PATH], self[MAX_PATH];
    if (!GetEnvironmentVariableA("QU_E2E_LOG", log, sizeof log)) return;
    const char* name = OwnFileName(self);
    if (!name) return;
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

static void Linger(void)
{
    char setting[2 * MAX_PATH], self[MAX_PATH];
    if (!GetEnvironmentVariableA("QU_E2E_LINGER", setting, sizeof setting)) return;
    char* ms = strchr(setting, '|');
    char* ready = ms ? strchr(ms + 1, '|') : NULL;
    if (!ready) return;
    *ms++ = '\0';
    *ready++ = '\0';
    const char* name = OwnFileName(self);
    if (!name || _strnicmp(name, setting, strlen(setting)) != 0) return;
    CreateEmptyFile(ready);
    Sleep((DWORD)strtoul(ms, NULL, 10));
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
    Linger();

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
