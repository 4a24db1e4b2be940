/*
 * Builds an autoreleased layer that listens for keys and answers the back key with the exit box;
 * create returns NULL when init fails.
 */
#include "LaunchLayer.h"

#include "CommonUI/ExitBox.h"

LaunchLayer* LaunchLayer::create()
{
    LaunchLayer* layer = new LaunchLayer;
    if (!layer->init())
    {
        delete layer;
        return NULL;
    }
    layer->autorelease();
    return layer;
}

bool LaunchLayer::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

void LaunchLayer::onBackKey()
{
    ExitBox::onSetExit(this, true);
}
