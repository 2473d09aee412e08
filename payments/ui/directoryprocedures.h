#pragma once

// Registers the directories of the payment documents with the launcher:
// "Browse_Remark", "Form_Remark", "Browse_Chem", "Browse_KBK" and the tax
// period dialog "AskPNS". app/main.cpp calls it once at start-up.
void registerDirectoryProcedures();
