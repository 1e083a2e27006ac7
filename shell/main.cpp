/*
 * Hands the arguments and SDL_main to AppShell::Run and returns its status.
 */
#include "shell/AppShell.h"

int SDL_main(int argc, char** argv);

int main(int argc, char** argv)
{
    return AppShell::Run(argc, argv, SDL_main);
}
