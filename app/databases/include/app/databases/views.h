#pragma once
// The Qt views of the database-name and date-format dialogs, registered
// with the program's dialog runner.
void InstallDatabaseDialogViews();
