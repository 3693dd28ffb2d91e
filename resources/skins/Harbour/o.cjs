/* Harbour: a calm blue-grey skin for the Telvarin main window.
   To use it, copy this file to "x/o.cjs" in the program folder (the folder of the telvarin
   executable) and start Telvarin again. Delete x/o.cjs to return to the standard look.
   The file is a Qt style sheet; every rule below may be changed or removed. */

QWidget {
    color: #1d2b36;
    selection-background-color: #2a7f9e;
    selection-color: #ffffff;
}

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QDateEdit {
    background: #ffffff;
    border: 1px solid #9fb6c3;
    border-radius: 3px;
    padding: 1px 3px;
}

QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus {
    border: 1px solid #2a7f9e;
}

QPushButton {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fafb, stop:1 #dbe6ec);
    border: 1px solid #7e9aab;
    border-radius: 4px;
    padding: 4px 12px;
}

QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6f0f5);
    border-color: #2a7f9e;
}

QPushButton:pressed {
    background: #c9dbe4;
}

QPushButton:focus {
    border: 2px solid #2a7f9e;
}

QTabWidget::pane {
    border: 1px solid #9fb6c3;
    border-radius: 3px;
    top: -1px;
}

QTabBar::tab {
    background: #dbe6ec;
    border: 1px solid #9fb6c3;
    border-bottom: none;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
    padding: 4px 14px;
    margin-right: 2px;
}

QTabBar::tab:selected {
    background: #f7fafb;
    color: #17435c;
}

QHeaderView::section {
    background: #dbe6ec;
    border: none;
    border-right: 1px solid #b7c9d3;
    border-bottom: 1px solid #9fb6c3;
    padding: 3px 6px;
}

QTreeView, QListView, QTableView {
    background: #ffffff;
    alternate-background-color: #f1f6f8;
    border: 1px solid #9fb6c3;
    gridline-color: #d3e0e7;
}
