#pragma once

class QComboBox;

// The standard look of a drop list, as SetBrowseLook gives the lists: its
// drop button shows "~below.ico" (the style's own arrow while that picture
// is missing) and its open list has the light background of the lists.
void SetBrowseLook(QComboBox &combo);
