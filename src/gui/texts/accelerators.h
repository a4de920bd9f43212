// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace modal {

// The menus' items with the letter ("&") that chooses each from the keyboard; unique within
// every menu that holds the item (the chart's menu, the menu bar's, the response window's).
inline constexpr std::array<std::pair<std::string_view, const char*>, 19> kMarkedCaptions{{
    {"Скопировать график в буфер", "Скопировать &график в буфер"},
    {"Скопировать окно в буфер", "Скопировать &окно в буфер"},
    {"Параметры расчета…", "&Параметры расчета…"},
    {"Точная задержка", "&Точная задержка"},
    {"Уточнять оптимум", "&Уточнять оптимум"},
    {"Остановить расчет", "Остановить &расчет"},
    {"Показать весь график", "Показать &весь график"},
    {"Показать переходный процесс", "Показать пере&ходный процесс"},
    {"Сохранить график…", "&Сохранить график…"},
    {"Сохранить данные…", "Сохранить &данные…"},
    {"Сохранить отчет…", "Сохранить от&чет…"},
    {"Открыть файл параметров", "Откр&ыть файл параметров"},
    {"Показать весь процесс", "Показать &весь процесс"},
    {"Построить график", "Построить &график"},
    {"Рассчитать параметры", "Рассчитать пара&метры"},
    {"Добавить степень…", "Добавить сте&пень…"},
    {"Убрать степень", "&Убрать степень"},
    {"Сравнить с оптимумом", "Срав&нить с оптимумом"},
    {"Идентификация по данным…", "&Идентификация по данным…"},
}};

// `caption` as a menu shows it, with its letter marked.
inline const char* MarkedCaption(const char* caption) {
    for (const auto& [plain, marked] : kMarkedCaptions) {
        if (plain == caption) return marked;
    }
    return caption;
}

}  // namespace modal
