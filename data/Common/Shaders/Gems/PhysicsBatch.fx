// PhysicsBatch: the debris pool in one draw, position and colour a vertex. Each brick copy is placed
// by the entry of "TransformedBoneTable" (scale x pose x view x projection of its piece) that its
// blend index selects.
float4x4 TransformedBoneTable[28];
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
struct VSIn { float4 Pos : POSITION; float4 Color : COLOR0; float4 Index : BLENDINDICES; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos.xyz, 1), TransformedBoneTable[(int)i.Index.x]);
  o.Color = i.Color;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
float4 PSTainted(float4 c : COLOR0) : COLOR0 { return float4(1, 0.25, 0.2, c.a); }
float4 PSWhiteFlash(float4 c : COLOR0) : COLOR0 { return float4(1, 1, 1, c.a); }
float4 PSPaused(float4 c : COLOR0) : COLOR0 { return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSTainted(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSWhiteFlash(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = CCW; AlphaBlendEnable = false; ZEnable = true; ZWriteEnable = true; } }
