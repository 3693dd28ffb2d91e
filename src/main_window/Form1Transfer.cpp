#include "Form1.h"

void Form1::mnuImport_Click() {}
void Form1::mnuExport_Click() {}
