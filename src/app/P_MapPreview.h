// P_MapPreview.h - the map editor's two moving previews: an aeroplane whose ailerons, elevator
// and rudder follow the roll, pitch and yaw functions, and a quadcopter whose motors spin with
// the throttle and which tilts with the sticks. They show a pilot at once which stick drives
// what in the chosen transmitter mode.
#pragma once
#include "core/MathUtil.h"

class CControlPageEx;
class CSceneObject;
class CViewPort;

class CMapPreview
{
public:
    CMapPreview();
    ~CMapPreview();
    CMapPreview(const CMapPreview&) = delete;
    CMapPreview& operator=(const CMapPreview&) = delete;

    // The area in the page's content (a height of 0 hides the previews).
    void SetArea(int x, int y, int w, int h);
    // Reads the two 3-D objects (once) and sets the quadcopter's lights.
    void Load();
    void Release();
    // The functions' values now (-1..1).
    void Update(float roll, float pitch, float throttle, float yaw);
    void GetAngles(float* pAileron, float* pElevator, float* pRudder) const;
    float GetMotorTurn() const { return m_MotorTurn; }
    // Draws both into their part of the area, inside the page's visible rectangle.
    void Render(const CControlPageEx& page);

private:
    void Draw(CSceneObject* pObject, CViewPort* pView, int x, int y, int w, int h, float distance);

    CSceneObject* m_pPlane = nullptr;   // owned
    CSceneObject* m_pQuad = nullptr;    // owned
    CViewPort* m_pView[2] = {};          // owned
    int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
    float m_Aileron = 0.0f, m_Elevator = 0.0f, m_Rudder = 0.0f;
    float m_Roll = 0.0f, m_Pitch = 0.0f, m_Yaw = 0.0f, m_Throttle = -1.0f;
    float m_MotorTurn = 0.0f;
    double m_LastTime = -1.0;
};
