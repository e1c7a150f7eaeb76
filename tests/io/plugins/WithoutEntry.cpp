// SPDX-License-Identifier: GPL-3.0-or-later
// A library that is no picture-formats plugin: it exports something else.
extern "C" __attribute__((visibility("default"))) int kvistra_something_else() {
    return 1;
}
