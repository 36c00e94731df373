// A program that only exists to be listed: with or without a version resource and an icon.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
