// OSD_Config.cpp - the display's configuration image: which elements show, and where.
//
// "KORVANE_VELTRIX27G.OSD" in the plug-in folder is the OSD device's settings image (at most
// 4096 bytes): a 12-byte record per element at a fixed offset (column, row and flags for each
// of four pages), 40 label texts and an identification text. It is read once, at Init, and
// never written. A missing, empty or oversized file leaves the image zero, which hides every
// configurable element; Run goes on all the same.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "OSD_State.h"

namespace osd
{

const TOsdElementEntry g_aElementDirectory[EL_COUNT] = {
    {"Power TX", 131}, {"Tramas Graficas", 143}, {"Tramas Texto", 155}, {"Cobertura Rssi Graf", 167},
    {"Cobertura Rssi text", 179}, {"Grados posicion Avion", 191}, {"Curso texto", 203},
    {"Curso Brujula", 215}, {"Distancia a la base", 227}, {"Recorrido actual", 239},
    {"Satelites GPS", 251}, {"Tiempo vuelo", 263}, {"RTH Retorno Home Text", 275},
    {"RTH Retorno Home Graf", 287}, {"Velocidad en tierra", 299}, {"Regla Velocidad", 311},
    {"Variometro", 323}, {"Altimetro", 335}, {"Regla altimetro", 347}, {"Altura GPS", 359},
    {"Estadisticas GPS", 371}, {"Voltaje RC", 383}, {"Volt Batt 1", 395}, {"Amp. Batt 1", 407},
    {"mAh. Batt 1", 419}, {"Cap. Batt 1", 431}, {"Amp/Km Batt 1", 443}, {"Amp/Km Batt 2", 455},
    {"Volt Batt 2", 467}, {"Amp. Batt 2", 479}, {"mAh. Batt 2", 491}, {"Cap. Batt 2", 503},
    {"Temperatur. Interna", 515}, {"RPM", 527}, {"Identificacion", 539}, {"Horizonte Artificial", 551},
    {"Radar", 563}, {"WayPoint", 575}, {"Coordenadas GPS", 587}, {"Alarmas", 599}, {"Mensajes", 611},
    {"Indice Planeo", 623}, {"Status Aeronave", 635}, {"Atenuador RF", 647}, {"Servos", 659},
    {"Texto 1", 671}, {"Texto 2", 683}, {"Texto 3", 695}, {"Texto 4", 707}, {"Texto 5", 719},
    {"Texto 6", 731}, {"Texto 7", 743}, {"Texto 8", 755}, {"Texto 9", 767}, {"Texto 10", 779},
    {"Objetos graficos", 1151}, {"Aux. Analog", 1251}, {"RTH Autopiloto", 1339}, {"ICP, Rin", 117},
};

TOsdPlace ElementPlace(int element)
{
    const TOsdState& s = g_Osd;
    TOsdPlace p{0, 0, 0};
    if (element < 0 || element >= EL_COUNT || s.page < 1 || s.page > 4)
        return p;
    const int e = g_aElementDirectory[element].offset + s.page - 1;
    p.column = s.image[e];
    p.row = s.image[e + 4];
    p.flags = s.image[e + 8];
    return p;
}

void LoadConfiguration(const char* folder)
{
    TOsdState& s = g_Osd;
    char path[1200];
    std::snprintf(path, sizeof path, "%s/KORVANE_VELTRIX27G.OSD", folder ? folder : "");
    char text[1300];
    long size = 0;
    // A missing file is treated as an empty one (and is not created).
    std::FILE* f = std::fopen(path, "rb");
    bool failed = false;
    if (f)
    {
        if (std::fseek(f, 0, SEEK_END) != 0 || (size = std::ftell(f)) < 0 || std::fseek(f, 0, SEEK_SET) != 0)
            failed = true, size = 0;
    }
    if (failed)
    {
        std::snprintf(text, sizeof text, "VELTRIX27G Error:  %d", errno);
        ShowMessageBox(text);
    }
    else if (size == 0)
    {
        std::snprintf(text, sizeof text, "File %s, not found", path);
        ShowMessageBox(text);
    }
    else if (size > 4096)
    {
        std::snprintf(text, sizeof text, "File too Long:  %ld", size);
        ShowMessageBox(text);
    }
    else
    {
        // The device's image leaves its last 63 bytes out: bytes 0 .. size - 64 are taken.
        const long take = size - 63;
        if (take > 0)
        {
            const size_t got = std::fread(s.image, 1, (size_t)take, f);
            if (got != (size_t)take)
            {
                std::snprintf(text, sizeof text, "VELTRIX27G Error:  %d", std::ferror(f) ? errno : EIO);
                ShowMessageBox(text);
            }
        }
        for (int i = 33; i <= 48 && s.image[i] != 0; i++)
            s.identification.Code(s.image[i]);
        for (int n = 1; n <= 40; n++)
            std::memcpy(s.labels[n], s.image + 791 + 8 * (n - 1), 8);
    }
    if (f)
        std::fclose(f);
    s.configured = true;
}

}  // namespace osd
