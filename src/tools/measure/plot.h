#pragma once
// A picture of an evaluation: the confusion matrix and the ten 20 x 20
// weight maps, drawn with Qt's painter.

#include <string>

#include <QImage>

#include "bank.h"
#include "evaluation.h"

// The picture. Needs a QGuiApplication for its text.
QImage evaluationPlot(const Evaluation& evaluation, const NeuronBank& bank);

// Writes the picture as PNG to path. Throws DataError when it cannot be written.
void saveEvaluationPlot(const Evaluation& evaluation, const NeuronBank& bank, const std::string& path);
