#pragma once

#include <QStringList>

// The captions the main window shows until the user renames them, slot by slot, as the tests expect
// them (written out here, not taken from the program).
inline const QStringList DefaultCaptions = {"First Name:",
                                            "Full Name:",
                                            "Job Title:",
                                            "Company:",
                                            "Phone Numbers",
                                            "Business Phone:",
                                            "Work Extension:",
                                            "Home Phone:",
                                            "Mobile Phone:",
                                            "Fax Number:",
                                            "Last Name:",
                                            "E-mail Address:",
                                            "Contact Type:",
                                            "Salutation:",
                                            "Address",
                                            "City:",
                                            "State:",
                                            "Post Code:",
                                            "Country:",
                                            "Referred By:",
                                            "Hometown:",
                                            "Birthdate:",
                                            "Contact's Interests:",
                                            "Spouse's Interests:",
                                            "Children Names:",
                                            "Marital Status:",
                                            "Spouse Name:",
                                            "Notes:"};
