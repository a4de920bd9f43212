// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of a program that makes a shared precompiled header: the header is all it
// compiles, and the program does nothing.
int main() {
    return 0;
}
