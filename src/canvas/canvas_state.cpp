/*
 * Defines the shared canvas_state and keeps the running-operation flag in main_window, dropping
 * writes while that is null.
 */
#include "canvas/canvas_state.h"

#include "model/program.h"
#include "mainwindow/win_main.h"

canvas_state_data canvas_state;

bool operation_running() { return main_window != nullptr && main_window->operation_active; }

void set_operation(bool on)
{
    if (main_window != nullptr)
        main_window->operation_active = on;
}
